<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>ActiveProcessesBlock</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show process details</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AlertLevel</name>
    <message>
        <source>Normal</source>
        <extracomment>Alert level</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attention</source>
        <extracomment>Alert level</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Critical</source>
        <extracomment>Alert level</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AlertProfile</name>
    <message>
        <source>Default</source>
        <extracomment>Alert profile</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Work</source>
        <extracomment>Alert profile</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gaming</source>
        <extracomment>Alert profile</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AlertShortcutRows</name>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (missing)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This script is no longer in the scripts folder, so nothing will run. Pick another one or None.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Runs when a critical alert notification is sent, at most once every 10 minutes, and never while notifications are muted. The script receives only the area, the level and the notification title.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>other users can change it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a file or folder of the right kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scripts are the executable files in %1. One runs only when the file (never a link) and every folder and link on the way up to your home are yours and nobody else can change them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No script will run: %1 is refused because %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not offered: %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppBrand</name>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppIntentHost</name>
    <message>
        <source>Settings can&apos;t be saved (%1). The change is lost when Orlicat quits.</source>
        <extracomment>%1 is the system&apos;s reason, such as &quot;No space left on device&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings can&apos;t be saved yet (%1). The change is in effect and is saved as soon as the disk allows; if Orlicat quits before then, it is lost.</source>
        <extracomment>%1 is the system&apos;s reason, such as &quot;No space left on device&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latency to %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 didn&apos;t answer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No internet connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The test didn&apos;t finish in time. Try again in a moment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This connection is metered (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notifications are back on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The 1-hour mute is off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert profile: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That profile no longer exists. Choose another one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notifications are on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notifications muted by Do Not Disturb or by &quot;orlicat focus --mute&quot; (&quot;orlicat focus&quot; ends it)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This computer has no %1 page: Orlicat finds nothing to show there.</source>
        <extracomment>%1 is the page name as typed: battery, gpu…</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 is not answering.</source>
        <extracomment>%1 is a folder of the user&apos;s home, such as /home/ana/.config</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No alert profile is called &quot;%1&quot;. &quot;orlicat profiles&quot; lists them.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutostartEntry</name>
    <message>
        <source>Cannot create the folder %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The program&apos;s path contains control characters.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BatteryHealthTrend</name>
    <message>
        <source>Up 1 point in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up %1 points in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Down 1 point in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Down %1 points in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unchanged since %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BatteryPage</name>
    <message>
        <source>While Power Saver is on, Orlicat measures less often to save energy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery health over time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accessory batteries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charging</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cycles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Health</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Computer using</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whole computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Using energy now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Using battery now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not available: the system doesn&apos;t report the energy each app uses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collecting data…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPUPage</name>
    <message>
        <source>Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Per-core usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cores</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPUTemperatureLimitRows</name>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSVExportPanel</name>
    <message>
        <source>Export events…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The export failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSVExporter</name>
    <message>
        <source>The file “%1” could not be saved: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CanvasChart</name>
    <message>
        <source>limit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>The session bus is not answering: Orlicat could not be asked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: %1 [options] [link...]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keeps a quiet watch over your computer and speaks up when something is wrong.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows this help.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Links, opened in Orlicat&apos;s window:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The overview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The events</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The weekly summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One area: %1</source>
        <extracomment>%1 lists the area names, which stay in English: network, cpu, memory…</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not an orlicat:// link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>       %1 &lt;command&gt; [arguments]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commands for the running Orlicat:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Also shows the answer as a desktop notification, for the desktop&apos;s menu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; goes before a command</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConnectionBadge</name>
    <message>
        <source>Hotspot</source>
        <extracomment>Connection type: hotspot or mobile data</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConnectionDetails</name>
    <message>
        <source>%1 since %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wi-Fi signal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open network</source>
        <comment>Wi-Fi security value: network without a password</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Noise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PHY mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Security</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not checked on this connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wi-Fi network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Public IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Public IPv6 address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No connection</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConnectionPath</name>
    <message>
        <source>not checked</source>
        <comment>Connection path, spoken state of a stop</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>working</source>
        <comment>Connection path, spoken state of a stop</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>needs attention</source>
        <comment>Connection path, spoken state of a stop</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>problem</source>
        <comment>Connection path, spoken state of a stop</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strong signal</source>
        <comment>Connection path: Wi-Fi signal</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Good signal</source>
        <comment>Connection path: Wi-Fi signal</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weak signal</source>
        <comment>Connection path: Wi-Fi signal</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working</source>
        <comment>Connection path: this stop is fine</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blocked by the system</source>
        <comment>Connection path: the system denies Orlicat network access</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected</source>
        <comment>Connection path: Wi-Fi or cable is connected</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No response</source>
        <comment>Connection path: this stop does not answer</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN is off</source>
        <comment>Connection path: the connection needs a VPN that is off</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Router</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControlClient</name>
    <message>
        <source>Open Orlicat first, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another user&apos;s program holds Orlicat&apos;s name on this bus; nothing was sent to it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CoreBars</name>
    <message>
        <source>Per-core usage</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CoreStrip</name>
    <message>
        <source>Per-core usage</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DailyDataChart</name>
    <message>
        <source>Data per day</source>
        <extracomment>The chart of data downloaded and uploaded per day</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DashboardSection</name>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thermal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Events</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceGroupView</name>
    <message>
        <source>None connected.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceMonitor</name>
    <message>
        <source>Unknown device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WPA3 Enterprise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WPA3 Personal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WPA2 Enterprise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WPA Enterprise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WPA2 Personal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WPA Personal</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DevicesPage</name>
    <message>
        <source>Looks like %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>scaled</source>
        <extracomment>A display drawn at a lower resolution than its panel&apos;s</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rendered at %1 for a %2 panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mouse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Game controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accessory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input and output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Built-in</source>
        <extracomment>An audio device inside the computer</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other</source>
        <extracomment>An audio device connected some other way</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>External</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive on a USB 2 connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Displays</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accessory batteries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charging</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 free</source>
        <extracomment>Free space of a volume, e.g. &quot;12 GB free&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DiagnosticReport</name>
    <message>
        <source>Current status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No process readings yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top processes by CPU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top processes by memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent events</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No problems recorded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ongoing</source>
        <extracomment>An event that hasn&apos;t ended yet</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DiskLabel</name>
    <message>
        <source>r</source>
        <extracomment>Abbreviation of disk read operations</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>w</source>
        <extracomment>Abbreviation of disk write operations</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1%2 / %3%4</source>
        <extracomment>Disk operations per second, read then write: &quot;12 R / 3 W&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+ %1 temporary space the system can free automatically.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DiskMonitor</name>
    <message>
        <source>Disk</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DiskPage</name>
    <message>
        <source>Lifespan used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power-on time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>External disks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive health</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IOPS read / write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Using the disk now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No app is reading or writing to the disk right now.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DiskSpaceBlock</name>
    <message>
        <source>Analyze “%1” again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder you analyzed last time is no longer available. Choose it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanning… %1 item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanning… %1 items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 in %2 item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 in %2 items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 other item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 other items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This folder is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped before finishing, so the list and the total are incomplete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 item couldn&apos;t be read because the system protects it, so the total may be higher.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 items couldn&apos;t be read because the system protects them, so the total may be higher.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space by folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <extracomment>Button that goes back to the folder above</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move “%1” to the Trash?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It takes up %1. You can put it back from the Trash if you change your mind.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DisplayMonitor</name>
    <message>
        <source>Built-in display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>External display</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EventDelivery</name>
    <message>
        <source>Notified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notified when the silence ended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not notified: notifications are off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not notified: only critical problems notify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not notified: muted for 1 hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not notified: quiet hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not notified: too soon after the last warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not notified: the system isn&apos;t allowing notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not notified: muted by Do Not Disturb</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FolderShortcut</name>
    <message>
        <source>Downloads</source>
        <extracomment>Folder name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desktop</source>
        <extracomment>Folder name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Documents</source>
        <extracomment>Folder name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home</source>
        <extracomment>The user&apos;s home folder</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FolderTrash</name>
    <message>
        <source>You don&apos;t have permission to move “%1” to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This item changed or is no longer there, so nothing was moved.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Format</name>
    <message>
        <source>%1 s</source>
        <extracomment>Duration in seconds, e.g. 45 s; the space is the language&apos;s between a number and its unit</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 min</source>
        <extracomment>Duration in minutes, e.g. 45 min</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <extracomment>Duration, e.g. 2 h 15 min</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 d %2 h</source>
        <extracomment>Uptime, e.g. 8 d 15 h</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 years</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 months</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 weeks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GPUPage</name>
    <message>
        <source>Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory in use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory allocated</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IntentCommand</name>
    <message>
        <source>Tells how the computer is doing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lists the alert profiles.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes the alert profile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mutes notifications for 1 hour.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turns notifications back on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens a page: %1.</source>
        <extracomment>%1 lists the page names, which stay in English: overview, network…</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens the popover, as a click on the tray icon does.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tests the latency of the connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sets what Do Not Disturb would: a profile, muted notifications.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;profile&apos; needs a profile id or name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown page &apos;%1&apos;; the pages are: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;--profile&apos; needs a profile id or name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;mute&apos; mutes notifications for 1 hour and takes no duration</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KeyCombo</name>
    <message>
        <source>Orlicat can&apos;t use that key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use at least two of Ctrl, Alt and Super.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your desktop already uses that shortcut.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That shortcut is already in use.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not active: another app is using it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not active: this combination can&apos;t be used. Choose another one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A global shortcut isn&apos;t available on this desktop. In your desktop&apos;s keyboard settings, add a custom shortcut that runs “orlicat popover”.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LatencyControl</name>
    <message>
        <source>Test latency</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LatencyControls</name>
    <message>
        <source>Testing…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measured %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Packet loss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>While Power Saver is on, automatic tests run every %1 s.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always on sends one ping per second to every target while Orlicat is running.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Testing %1/%2…</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Detailed test (%n pings)</source>
        <translation>
            <numerusform>Detailed test (%n pings)</numerusform>
            <numerusform>Detailed test (%n pings)</numerusform>
        </translation>
    </message>
    <message>
        <source>Automatic test</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LatencySeries</name>
    <message>
        <source>Router</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LinkOpener</name>
    <message>
        <source>Copy Link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No browser opened the link. You can copy it and open it yourself:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orlicat found no system monitor to open. Your distribution&apos;s software center offers one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orlicat found no system monitor to open. Its own Processes page lists what runs, and your distribution&apos;s software center offers a system monitor.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Processes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MachineExtras</name>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Currency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>US</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Metric</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measurement system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First day of week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SD card slot</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MachinePage</name>
    <message>
        <source>Copied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leaves out the serial number, computer name, user, volume names, Wi-Fi network name, and the network&apos;s addresses (IP, router, DNS, MAC). A VPN or proxy is only mentioned as in use.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy without identifiers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy full diagnostic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy full diagnostic without identifiers</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MachineSummary</name>
    <message>
        <source>Hardware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Displays</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Peripherals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language &amp; Region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cores</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2 performance, %3 efficiency)</source>
        <extracomment>Cores line: total (performance, efficiency)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Computer name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uptime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive health</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cycles</source>
        <extracomment>Battery cycles: count of design count</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Health</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Design capacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power adapter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wi-Fi network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PHY mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cameras</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Card reader</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Public IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Public IPv6 address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Computer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>About Orlicat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Orlicat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toggle Sidebar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orlicat Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MemoryMonitor</name>
    <message>
        <source>elevated</source>
        <extracomment>Memory pressure level</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>critical</source>
        <extracomment>Memory pressure level</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>normal</source>
        <extracomment>Memory pressure level</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MemoryPage</name>
    <message>
        <source>Memory in use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap files: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Free</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MenuBarMetric</name>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network traffic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Free space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEM</source>
        <extracomment>Menu bar label: memory</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NET</source>
        <extracomment>Menu bar label: network traffic</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DISK</source>
        <extracomment>Menu bar label: disk</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BAT</source>
        <extracomment>Menu bar label: battery</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TEMP</source>
        <extracomment>Menu bar label: CPU temperature</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FREE</source>
        <extracomment>Menu bar label: free disk space</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>r</source>
        <extracomment>Abbreviation of disk read operations</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>w</source>
        <extracomment>Abbreviation of disk write operations</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>off</source>
        <extracomment>Menu bar: no connection</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MenuBarStyle</name>
    <message>
        <source>Side by side</source>
        <extracomment>Menu bar style: icon next to the value</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stacked</source>
        <extracomment>Menu bar style: label above the value</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MeteredKind</name>
    <message>
        <source>Hotspot</source>
        <extracomment>Connection type: Personal Hotspot or cellular</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low Data Mode</source>
        <extracomment>Connection type, short label</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MeteredSession</name>
    <message>
        <source>Hotspot · %1 used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low Data Mode · %1 used</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MoreMenuEntries</name>
    <message>
        <source>Open Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk Space…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test Internet Speed…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trace Route…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Events</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weekly Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simple View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open System Monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Orlicat</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MuteControl</name>
    <message>
        <source>Mute notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Until %1</source>
        <extracomment>The mute&apos;s end, a time of day such as 14:05.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkAppsBlock</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Counted while Orlicat is running. Includes traffic inside your local network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Per-process network traffic counts TCP only: UDP traffic (and QUIC, which runs over UDP) is not available per process.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Period</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Using the network now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No app is sending or receiving data right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used the most data today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No app has used data today yet. Orlicat counts while it is running.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used the most data on this connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No app has used data on this connection yet.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkDetails</name>
    <message>
        <source>Auto-config (PAC)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto-discovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In use</source>
        <extracomment>A VPN or a proxy is active, without naming it</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DNS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search domains</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IPv6 address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MTU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkMonitor</name>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cellular</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkPage</name>
    <message>
        <source>Orlicat only sends pings when you press &quot;Test now&quot; in the Network page or in the popover.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not measured yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wi-Fi signal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network traffic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data per day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no reply</source>
        <comment>Router or DNS check: nothing answered</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Packet loss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Router</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DNS lookup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 doesn&apos;t answer pings. Its time is how long a TCP connection (port %2) takes to open, which is a different measure.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measured only when you press &quot;Test now&quot;. Turn on Automatic test to follow latency over time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Counted only while Orlicat is running, on the connection in use.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NoTrayAdvice</name>
    <message>
        <source>GNOME shows tray icons only with an extension: turn on “AppIndicator and KStatusNotifierItem Support” in Extensions, and Orlicat&apos;s icon appears in the top bar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add the System Tray widget to a panel (right-click the panel, then Add Widgets); Orlicat&apos;s icon shows in it, or among its hidden icons.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add the Status Tray Plugin to a panel (right-click the panel, then Panel → Add New Items); Orlicat&apos;s icon shows in it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add &quot;tray&quot; to the modules of waybar&apos;s configuration and reload waybar; Orlicat&apos;s icon shows in the bar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a system tray to a panel of your desktop to reach Orlicat from its icon; a desktop without a panel can run a small tray such as trayer or stalonetray. Until then, open Orlicat from the applications menu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>swaybar shows tray icons unless its bar block in sway&apos;s configuration says &quot;tray_output none&quot;: remove that line and reload sway; Orlicat&apos;s icon shows in the bar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sway shows no bar now: add a bar block to sway&apos;s configuration and reload sway; swaybar shows Orlicat&apos;s icon in its tray. Until then, open Orlicat from the applications menu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Wayland desktop has no system tray, and tray programs made for X11 such as trayer cannot run in it. Open Orlicat from the applications menu; its window shows every alert.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OnboardingView</name>
    <message>
        <source>Welcome to Orlicat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A quiet watch over your computer. It shows what matters in plain words and only speaks up when something is wrong.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checks your connection and tells you if your computer goes offline. Test how fast it responds whenever you like, or turn on automatic tests in Settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows how busy the processor is and which app is working hardest, so you can tell why the fans spin or the computer feels slow.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracks how much memory apps are using. When it runs out, everything gets slower; Orlicat warns you before that happens.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keeps an eye on free space and disk activity. A nearly full disk is one of the most common reasons a computer slows down.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In the tray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The icon stays neutral while all is well and changes color when something needs attention. Choose up to 3 indicators in Settings, and switch to Advanced mode for charts and details.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In this window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Until a tray shows Orlicat, open it from the applications menu: this window tells the same, and its sidebar marks what needs attention.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::AboutBox</name>
    <message>
        <source>Proprietary software. Qt %1 is used under the GNU LGPL version 3.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::AdvancedDashboard</name>
    <message>
        <source>Open System Monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every section is hidden. Choose what to show in Settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::AdviceActionButton</name>
    <message>
        <source>Force quit…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t show again for this drive</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::AlertEngine</name>
    <message>
        <source>Keep an eye on: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Needs attention: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everything looks fine.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overloaded · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Busy · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calm · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The processor is under heavy load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU at %1. The system itself is using most of the processor (such as file indexing, system updates, or cooling protection).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system itself is using most of the processor (such as file indexing, system updates, or cooling protection).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This usually settles on its own. Open System Monitor if it stays high for a long time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU at %1. %2 is using the most.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU at %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you don&apos;t need %1 right now, closing it will help.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Restart recommended: your computer has been on for %n days and memory has been piling up.</source>
        <translation>
            <numerusform>Restart recommended: your computer has been on for %n day and memory has been piling up.</numerusform>
            <numerusform>Restart recommended: your computer has been on for %n days and memory has been piling up.</numerusform>
        </translation>
    </message>
    <message>
        <source>Closing %1 would free about %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap grew %1 in 30 minutes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap: %1 on disk.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 in use.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is using the most.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At the limit · %1 free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Getting tight · %1 free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory is at its limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap on a nearly full disk · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory is spilling onto a nearly full disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of memory moved to disk, and the disk is running out of space. The system may run out of memory for apps.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rising fast · %1 free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory is rising fast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+%1 in 5 minutes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heavy swap · %1 on disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap is very large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of memory moved to disk (%2 of RAM), %3 of it in 30 minutes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of memory moved to disk (%2 of RAM). Apps you switch back to may be slow.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap growing · +%1 in 30 min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap is growing fast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of memory moved to disk in 30 minutes, %2 in all.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comfortable · %1 free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not responding.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is connected at USB 2 speed, the slowest in use today. If it&apos;s a fast drive, another cable, port, or hub can make it many times faster.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” uses a scaled resolution, which adds work for the graphics chip. Its “Default” resolution in Settings → Displays lightens the load.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 external displays use scaled resolutions, which adds work for the graphics chip. Their “Default” resolution in Settings → Displays lightens the load.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The battery is draining about %1 times as fast as usual.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is using the most energy right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer is using about %1, more than the %2 charger can supply, so the battery covers the rest. A more powerful charger, or another cable, keeps up.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The charge went from %1 to %2 in the last %3 minutes with the %4 charger plugged in: it can&apos;t keep up with what the computer is using. Try a more powerful charger or another cable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The charge went from %1 to %2 in the last %3 minutes with the charger plugged in: it can&apos;t keep up with what the computer is using. Try a more powerful charger or another cable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This battery now holds about %1 of its original charge, so it runs for less time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This battery has been through %1 charge cycles, more than the %2 it was designed for.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is at %2. Charge it soon.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is at %2, and %3 more accessories are low. Charge them soon.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The battery is warm (%1). The system may slow charging to protect it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On power, losing charge · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charging · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On power · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On battery · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 · %2 left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power Saver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closing %1 can extend battery life.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery is low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 remaining. Plug in soon.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hotspot · %1 used, over your limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low Data Mode · %1 used, over your limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data limit for this connection passed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 used on this connection since %2 (limit %3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heavy data use · %1 today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data usage is high today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 used today (limit %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the Disk page and use Space by folder to see what takes up the most room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system also holds %1 of temporary space it can reclaim when needed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Almost full · %1 free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Getting full · %1 free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filling up · %1 free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk is filling up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At this pace, under 5% free in about %1 on %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plenty of space · %1 free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk is almost full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only %1 free (%2) on %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is almost full · %2 free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 external disks are almost full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An external disk is almost full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make room on it before copying more. To stop these warnings, turn off external disk alerts in Settings → Alert thresholds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive problem · back up your files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your computer&apos;s SSD reported a problem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your computer&apos;s SSD reported a hardware warning. Back up your files right away.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back up your files right away, then have the drive checked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your SSD has used %1% of its rated lifespan. Keep your backups up to date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardware warning · back up your files right away</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardware warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Healthy · %1% of estimated lifespan used · %2 written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Healthy · %1% used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Showing wear · %1% of estimated lifespan used · %2 written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Showing wear · %1% used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The graphics chip is under heavy load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPU at %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over your limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPU %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU at %1. Your limit is %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system is slowing the computer down to cool it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your computer is running hot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is using the most processor.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closing or pausing %1 should help cool the computer down. Keep vents clear.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause heavy tasks for a moment and keep the computer&apos;s vents clear.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 used %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you don&apos;t need %1 right now, pausing or closing it will save data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right now, %1 is using the most (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your VPN disconnected while the computer stayed online.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect the VPN in Settings → Network, or in the VPN&apos;s own app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Wi-Fi signal is weak, which is the likely cause. Move closer to the router, or use a cable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No response, probably the weak Wi-Fi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected, but nothing gets through</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your router isn&apos;t responding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Router fine, internet not responding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internet isn&apos;t responding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected to the network, but %1 isn&apos;t answering.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected to the network, but no ping reaches %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected · not measured</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected · measuring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected. Press &quot;Test now&quot; to measure latency.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system isn&apos;t letting Orlicat reach %1. Check this computer&apos;s firewall rules (nftables, ufw or firewalld) for outgoing connections to your local network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Response time is %1 (limit %2 ms).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stable · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internet is slow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Very slow, probably the weak Wi-Fi · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slow, probably the weak Wi-Fi · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Very slow on your network · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slow on your network · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Very slow beyond your router · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slow beyond your router · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Very slow · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slow · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection is losing packets (%1%).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To find out whether the router is the cause, allow pings: the system setting net.ipv4.ping_group_range must include your group, as it does on most desktop systems.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your router answers normally, so the problem is beyond it: your provider or the VPN. Turn the VPN off to compare.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your router answers normally, so the problem is beyond it, with your internet provider. Restarting the modem may help; if it continues, contact the provider.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your router stopped answering. Check the Wi-Fi or the cable, and restart the router if it continues.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The trouble starts between your computer and the router. Move closer to the router or check the cable; restarting the router may help.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic tests are paused because Low Data Mode is on for this network. &quot;Test now&quot; still works.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic tests are paused while you&apos;re on a hotspot, to save its data. &quot;Test now&quot; still works.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Wi-Fi signal is weak here. Moving closer to the router should make the connection faster and steadier.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system is blocking Orlicat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orlicat can&apos;t check the internet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other apps may still be online. Check whether a firewall rule or a security policy on this computer is blocking Orlicat.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internet is down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your computer has no network connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No connection · VPN is off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This computer only goes online through a VPN, and the VPN is off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system isn&apos;t letting Orlicat use the local network, so it can&apos;t tell whether the internet is working.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check this computer&apos;s firewall rules (nftables, ufw or firewalld) for outgoing connections to your local network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system isn&apos;t letting Orlicat use Wi-Fi, so it can&apos;t tell whether the internet is working.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system isn&apos;t letting Orlicat use cellular data, so it can&apos;t tell whether the internet is working.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No connection · Wi-Fi is off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wi-Fi is turned off, and no cable is connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn Wi-Fi on from the panel or in Settings → Wi-Fi, or plug in a network cable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected, but websites may not open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Websites aren&apos;t opening</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The internet answers, but website names aren&apos;t being looked up: the DNS server isn&apos;t responding.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The internet answers, but website names aren&apos;t being looked up: the DNS server answers every lookup with an error or &quot;no such name&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart the router, or choose another DNS server in Settings → Network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slow to find websites · DNS %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Websites are slow to open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The internet answers, but looking up a website name is taking %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pages wait for this lookup (DNS) before they start loading. Another DNS server, in Settings → Network, may be faster.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection keeps dropping</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>The connection dropped %n times, each time for a few seconds.</source>
        <translation>
            <numerusform>The connection dropped %n time, each time for a few seconds.</numerusform>
            <numerusform>The connection dropped %n times, each time for a few seconds.</numerusform>
        </translation>
    </message>
    <message>
        <source>Calls and downloads break at every drop. Check the cable or the Wi-Fi signal, and restart the router if it continues.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internet keeps dropping</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::AlertShortcutRows</name>
    <message>
        <source>Run a script on critical alerts</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::Application</name>
    <message>
        <source>Settings can&apos;t be saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orlicat keeps your changes and saves them as soon as it can (%1).</source>
        <extracomment>%1 is the system&apos;s reason, such as &quot;No space left on device&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orlicat can&apos;t write to its data folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop widget isn&apos;t updated until the folder can be written (%1).</source>
        <extracomment>%1 is the system&apos;s reason.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::CPUTemperatureLimitRows</name>
    <message>
        <source>CPU temperature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off by default: a computer running hot under heavy work is normal, and the system already protects it by slowing down when needed. Set a limit only if you want to be told anyway.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::ContextMenu</name>
    <message>
        <source>Open Orlicat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Orlicat</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::EmptyChart</name>
    <message>
        <source>Collecting data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The chart fills in as Orlicat records this metric.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::EventsEmptyState</name>
    <message>
        <source>Show all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No events match these filters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No problems recorded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose another area or level in the toolbar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When something stays over a limit, it shows up here: what happened, when, and for how long.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::EventsSection</name>
    <message>
        <source>Show all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No problems recorded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Events</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::FolderScanner</name>
    <message>
        <source>Analyze</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a folder to see what takes up the most space. Orlicat only reads sizes. Nothing changes unless you choose Move to Trash, and you can put the item back from the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::Heartbeat</name>
    <message>
        <source>Your summary of the last 7 days is ready. Open Orlicat to see it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 free</source>
        <extracomment>Free memory in the desktop widget, e.g. &quot;3.2 GB free&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::HotkeyRows</name>
    <message>
        <source>Click, then press the shortcut. Esc cancels and Delete removes it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Orlicat with a keyboard shortcut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove shortcut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type shortcut…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::MoreMenu</name>
    <message>
        <source>More</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::MutedDrivesRow</name>
    <message>
        <source>Show tips again for muted drives</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::NoTrayBanner</name>
    <message>
        <source>No tray shows Orlicat&apos;s icon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::NotificationManager</name>
    <message>
        <source>%1: back to normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Still happening: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in Orlicat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mute for 1 hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open System Monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weekly summary</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::PingTargetEditor</name>
    <message>
        <source>Add target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ping target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove target</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::PopoverHeader</name>
    <message>
        <source>Open Window</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::PopoverPages</name>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::PopoverWindow</name>
    <message>
        <source>Orlicat status</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::PreferencesFooter</name>
    <message>
        <source>Settings can&apos;t be saved</source>
        <extracomment>Shown at the bottom of the settings while the settings file cannot be written.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore all settings?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your settings and custom profiles go back to the defaults. This can&apos;t be undone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::PreferencesForm</name>
    <message>
        <source>Restore defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show trends in Simple mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only show when there&apos;s a problem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show only the indicator for what is wrong</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show a symbol for VPN or hotspot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warn when something goes wrong</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only for critical problems</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notify only if it lasts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remind me while the problem continues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remind every</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Also tell me when it&apos;s back to normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>While Do Not Disturb is on, the desktop may hold Orlicat&apos;s notifications back, critical problems included. The tray icon still shows them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quiet hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Until</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>During quiet hours and while muted, nothing is delivered, critical problems included. The tray icon still shows them, and you&apos;re told when the quiet ends if the problem is still there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weekly summary notification</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Once a week, a notification with the summary of your last 7 days. If that time falls in quiet hours or while muted, it waits for them to end.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check latency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orlicat only sends pings when you press &quot;Test now&quot; in the Network page or in the popover.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause automatic tests on a hotspot or a metered connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the Wi-Fi network name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the public IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed test service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detect unresponsive apps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data per day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data per hotspot session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warn about external disks that are almost full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery health and charger tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tips about slow drive connections and scaled displays</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warn when the VPN disconnects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warns when a VPN that was connected stops while your computer stays online. Quick reconnections are ignored, and the warning clears on its own after 15 minutes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep data for</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete history…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export events…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete all history?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charts for 24h and 7d, the events log, the weekly summary and the speed test results will start over. This can&apos;t be undone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart Orlicat to apply the language.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unmount external drives when the computer sleeps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t change: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed test privacy (M-Lab)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile during Do Not Disturb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mute during Do Not Disturb</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::PreferencesView</name>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::ProcessSection</name>
    <message>
        <source>Sort by</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::ProfileControls</name>
    <message>
        <source>Duplicate…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::ProfileRulesEditor</name>
    <message>
        <source>Add rule…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch automatically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A rule switches the profile while its app is open or the computer is on a hotspot, and brings the previous profile back afterwards. The first rule that applies wins. Do Not Disturb with an Orlicat profile comes first, and a profile you pick yourself stays until an app opens or closes or the hotspot changes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When an app is open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose application…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When connected to a hotspot</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::SectionLayoutEditor</name>
    <message>
        <source>Move up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move down</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::SilenceBanner</name>
    <message>
        <source>Turn back on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::SilenceCenter</name>
    <message>
        <source>Notifications muted until %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quiet hours until %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notifications muted by Do Not Disturb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do Not Disturb</source>
        <extracomment>The desktop&apos;s Do Not Disturb muted notifications (toolbar)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>until %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::SimpleDashboard</name>
    <message>
        <source>Show details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measuring…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measured %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::SlotRow</name>
    <message>
        <source>Indicator</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::SpeedTestCenter</name>
    <message>
        <source>M-Lab has no test server available right now. Try again in a few minutes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t reach the test server. Check the connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The speed test didn&apos;t finish. Try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test stopped: the connection became a hotspot or switched to Low Data Mode, and the test uses a lot of data.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::SpeedTestStore</name>
    <message>
        <source>A speed-test result holds a value that cannot be saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t create the folder %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::ThermalMonitor</name>
    <message>
        <source>Nominal</source>
        <extracomment>Thermal state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moderate</source>
        <extracomment>Thermal state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serious</source>
        <extracomment>Thermal state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Critical</source>
        <extracomment>Thermal state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <extracomment>Thermal state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your computer is cool and running at full speed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your computer is warming up. Nothing is slowed down yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your computer is hot and slowing itself down. Close heavy apps and give it air.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your computer is too hot and running at reduced speed. Save your work and let it cool.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system didn&apos;t report a thermal state.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fan off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fan %1 rpm</source>
        <extracomment>%1 is the fastest fan&apos;s speed</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::WidgetWindow</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Orlicat::WindowHeader</name>
    <message>
        <source>Events</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back to Processes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Areas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Levels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export all events…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OverviewPage</name>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not measured yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loss %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jitter %1 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User %1 · System %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 open files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory in use %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power Saver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Pillar</name>
    <message>
        <source>Internet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graphics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thermal state</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PillarSections</name>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loss %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jitter %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not measured yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latency unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measuring…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Router</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no reply</source>
        <comment>Router or DNS check: nothing answered</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Public IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>▲ above %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User %1 · System %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap %1 · %2 in 1 h</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IOPS read / write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive health</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 open files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory in use %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graphics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Computer using %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power Saver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thermal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPU %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Was above %1 until just now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Above %1 just now</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PillarStatus</name>
    <message>
        <source>Measuring…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PingTarget</name>
    <message>
        <source>%1 ms over TCP</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PingTargetTable</name>
    <message>
        <source>not allowed</source>
        <extracomment>Router check: the system denied local network access</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ping targets</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreferencesForm</name>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap (share of RAM)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Packet loss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Free disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tray icon</source>
        <extracomment>The settings group of the tray item (the macOS menu bar&apos;s counterpart)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monitoring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert thresholds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help and privacy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On demand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always on (1 s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>90 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simple shows each area&apos;s status in plain words. Advanced shows charts, numbers and processes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose which sections the Advanced view shows, and in what order. A hidden section comes back while it has a problem.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thresholds, the quiet tray icon and notification options below belong to the active profile. Switch profiles here or from the ⋯ menu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up to 3 indicators next to the icon, always in this order. With none, only the icon is shown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only the icon is shown until something crosses a threshold; then the indicator for what is wrong appears next to it, in color. The colored dot on the icon always signals a problem.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only the icon is shown until something crosses a threshold; then the indicators chosen above appear, in color and in this order. The colored dot on the icon always signals a problem.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic waits 2 min for the processor, 1 min for graphics, 30 s for the thermal state and 15 s for the internet, so brief spikes don&apos;t notify. Memory, disk and battery always notify right away.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up to %1 ping targets. The first one is shown in Simple mode and in the tray; &quot;Internet is down&quot; only fires when all of them fail.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Above the threshold: amber. Well above it: red. For free disk and battery, below the threshold. A Wi-Fi signal at or below its threshold counts as weak, which only adds a tip.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap is memory the system moved to disk, as a share of RAM. Over its threshold, or growing 1 GB in 30 minutes: amber only; red only with the disk almost full.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To know it, Orlicat asks ipify (%1) when the connection changes or when you check, never on a timer and never by itself on a hotspot or a metered connection. ipify sees your IP address, as any website does, and says it keeps no logs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uses Measurement Lab (M-Lab), a research project that publishes every test as open data, including your IP address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orlicat collects no data. Everything it measures stays on your computer. Two optional features use outside services, only when you turn them on or ask: the public IP address (ipify) and the speed test (M-Lab, which publishes each result with your IP address).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About %1 for %2 days; the file now uses %3. Longer retention uses more disk.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Events are kept for %1 days.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is off: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is paused while the stored samples are rewritten in a more compact form.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is paused: rewriting the stored samples in a more compact form needs %1 free on the disk, and %2 is free. Orlicat tries again at %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History is paused: the stored samples could not be rewritten in a more compact form (%1). Orlicat tries again at %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A damaged history file was kept as %1 and history goes on in a new file. Nothing needs doing; delete the kept file once you no longer need it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings no longer hold how long to keep data: history keeps the %1 days last applied until you choose.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing is deleted from history: the settings could not be read, so how long you chose to keep data is unknown until you choose again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Samples gathered meanwhile are kept, also when Orlicat quits, and written once it is done.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Samples gathered meanwhile are kept while Orlicat runs and written once history can be written again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync failure: the disk did not confirm a write of the history, so the latest samples may be lost if the computer stops suddenly.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A journal that did not belong to its history file was set aside as %1; the history file was left as it was.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n samples were dropped: more waited to be written than Orlicat keeps in memory.</source>
        <translation>
            <numerusform>%n sample was dropped: more waited to be written than Orlicat keeps in memory.</numerusform>
            <numerusform>%n samples were dropped: more waited to be written than Orlicat keeps in memory.</numerusform>
        </translation>
    </message>
    <message>
        <source>Wi-Fi signal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Free space on external disks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery health</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unchanged</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProblemEvent</name>
    <message>
        <source>ongoing</source>
        <extracomment>An event that hasn&apos;t ended yet</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProcessActions</name>
    <message>
        <source>Quit %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It may ask you to save open documents first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit app</source>
        <extracomment>Button that quits another app (not Orlicat)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force %1 to quit?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsaved changes in %1 will be lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force Quit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProcessDetailPage</name>
    <message>
        <source>Not available on Linux</source>
        <extracomment>Shown in place of the chart of a figure Linux does not give for this process</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This process has ended. Its saved history is still available in the 1h, 24h and 7d ranges.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1m and 5m are live. Longer ranges come from the history Orlicat saves once a minute, while it is running, for the processes using the most CPU, memory, network, disk or energy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starts in the background with your computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To turn it off, remove it from your desktop&apos;s startup applications, or disable its user service. If it is already off there, it no longer starts by itself, though it still shows here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Energy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ended</source>
        <comment>Process state: no longer running</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parent process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listening ports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory (System Monitor)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Real memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Virtual memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page-ins</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read since it started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Written since it started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Identifier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Architecture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bring to front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force quit…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit app</source>
        <comment>Button that quits another app (not Orlicat)</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open System Monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProcessSection</name>
    <message>
        <source>Not responding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show process details</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProcessSort</name>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Energy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collecting data…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No app is sending or receiving data right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No app is reading or writing to the disk right now.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProcessTable</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show process details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not responding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show all</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileControls</name>
    <message>
        <source>New profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete profile “%1”?</source>
        <extracomment>%1 is the name of an alert profile</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The limits saved in this profile will be lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileRule</name>
    <message>
        <source>When %1 is open</source>
        <extracomment>A profile rule; %1 is an application&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When connected to a hotspot</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileRulesEditor</name>
    <message>
        <source>Deleted profile</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Responsiveness</name>
    <message>
        <source>High</source>
        <extracomment>Responsiveness of the connection under load</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Medium</source>
        <extracomment>Responsiveness of the connection under load</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low</source>
        <extracomment>Responsiveness of the connection under load</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calls stay responsive even while downloading.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fine for everyday use; heavy downloads may cause brief delays in calls.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calls and browsing may lag when something is downloading or uploading.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsNotes</name>
    <message>
        <source>Icon missing from the panel? Some desktops hide tray icons or need an extension to show them; on GNOME, turn on the AppIndicator extension.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>While your computer is in Power Saver mode, Orlicat measures every %1 s at most, to save energy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power Saver is on: Orlicat is measuring every %1 s instead, and checks apps and the battery less often, to save energy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power Saver is on: Orlicat checks apps and the battery less often, to save energy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do Not Disturb is muting Orlicat. Notifications come back when it ends.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orlicat can switch alert profile or mute itself while the desktop&apos;s Do Not Disturb is on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The network name comes from the system. Orlicat doesn&apos;t use or keep your location; it only shows the name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orlicat can&apos;t check apps yet. Allow it in Settings → Accessibility.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows when an app has stopped responding, so you can force it to quit. Orlicat only checks whether each app answers; it doesn&apos;t read or control them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notifications are off for Orlicat. Turn them on in Settings → Notifications.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orlicat can&apos;t send notifications until you allow them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow notifications…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Before the computer sleeps, drives plugged into it are unmounted so they can lose power safely, and they are mounted again when it wakes. A drive in use stays mounted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last sleep: in use, so left mounted: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last sleep: %1 volumes unmounted.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SilenceMenu</name>
    <message>
        <source>Mute Notifications for 1 Hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mute notifications for 1 hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn Notifications Back On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Quiet Hours…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SimpleDashboard</name>
    <message>
        <source>A VPN is active.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected through %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No problems recorded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last problem</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SlotRow</name>
    <message>
        <source>Indicator %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SnoozeRow</name>
    <message>
        <source>Turn back on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take a break from notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mute for 1 hour</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpeedTestFlow</name>
    <message>
        <source>Run Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test your internet speed with M-Lab?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The test downloads and then uploads data for about 10 seconds each, to a nearby server of Measurement Lab (M-Lab), a research project. M-Lab publishes every test as open data, including your IP address and the time of the test. Orlicat sends nothing else, and keeps the result only on this computer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M-Lab Privacy Policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;re on a hotspot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low Data Mode is on for this network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A speed test uses %1. Run it anyway?</source>
        <extracomment>%1 is an estimate such as &quot;about 700 MB of data, like the last test&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpeedTestPlan</name>
    <message>
        <source>about %1 of data, like the last test</source>
        <extracomment>%1 is an amount of data such as &quot;700 MB&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>from %1 to more than %2 of data, depending on the speed</source>
        <extracomment>%1 and %2 are amounts of data such as &quot;25 MB&quot; and &quot;1.0 GB&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpeedTestTexts</name>
    <message>
        <source>Finding a test server…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measuring download…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measuring upload…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed %1</source>
        <extracomment>%1 is the download and upload rates, such as &quot;↓ 45 Mb/s · ↑ 9.5 Mb/s&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Responsiveness: %1 (%2 RPM)</source>
        <extracomment>%1 is &quot;High&quot;, &quot;Medium&quot; or &quot;Low&quot;; %2 is round trips per minute</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not checked on this connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t check</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpeedTestViews</name>
    <message>
        <source>A speed test needs a connection to the internet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: a test uses %2.</source>
        <extracomment>%1 is &quot;Hotspot&quot; or &quot;Low Data Mode&quot;; %2 is an estimate such as &quot;from 25 MB to more than 1.0 GB of data, depending on the speed&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power Saver is on. The test still runs, and keeps the network busy for about 20 seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed not tested yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test Again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Under load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M-Lab server in %1</source>
        <extracomment>%1 is a city and country, such as &quot;Frankfurt, Germany&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 used</source>
        <extracomment>%1 is an amount of data, such as &quot;640 MB&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not tested yet. Test Speed, in the toolbar, measures download, upload and latency in about 20 seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tests run on M-Lab servers. M-Lab publishes each result, with your IP address, as open data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel Speed Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test download and upload speed with M-Lab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Earlier tests</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed test</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpeedVerdict</name>
    <message>
        <source>Good for video calls and 4K streaming</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Good for video calls and HD streaming</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fine for browsing and music; video may stutter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slow: pages and videos will take a while</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calls may lag while something else is downloading.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusTexts</name>
    <message>
        <source>Charging · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charging</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discharging · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cycles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Health %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App</source>
        <extracomment>Memory used by applications (a short legend label)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wired</source>
        <extracomment>Memory the kernel keeps for itself (a short legend label)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comp.</source>
        <extracomment>Compressed memory (a short legend label)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system doesn&apos;t allow pings from your user, so Orlicat can&apos;t tell whether a problem is on your network. Pings are allowed for the groups in the system setting net.ipv4.ping_group_range, which includes every group on most desktop systems.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your router doesn&apos;t answer pings, so Orlicat can&apos;t tell whether a problem is on your network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not allowed</source>
        <extracomment>Router check: the system denied access to the local network</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no reply</source>
        <extracomment>Router or DNS check: nothing answered</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updated %1 s ago</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SummaryPage</name>
    <message>
        <source>Not measured yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Week before: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1. Counts only the time Orlicat was running.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To also compare data used and latency, keep history for 30 days or more in Settings → History.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There&apos;s nothing from the week before to compare with yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Problems</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time in Attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time in Critical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Typical latency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Worst moment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThermalPage</name>
    <message>
        <source>Thermal state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fan speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hottest CPU and GPU sensors, read from the computer&apos;s hardware monitors (hwmon). High temperatures under load are normal; the system slows the computer down only when the thermal state changes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This computer didn&apos;t report its temperature sensors; the thermal state comes from the system&apos;s thermal zones.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nominal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moderate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serious</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Critical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No fan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fan</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TracerouteBlock</name>
    <message>
        <source>No answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your router (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The delay starts at your router (%1 → %2 ms): the problem is on your local network, such as the Wi-Fi.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The delay starts at hop %1 (%2 → %3 ms), after your router: it&apos;s on the way to %4, not on your network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No hop adds a big delay: the time grows little by little along the way.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 didn&apos;t answer the last probes; the route shows how far they got.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Router</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the path your data takes to %1, one router at a time, and where the delay starts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trace route</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trace again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orlicat couldn&apos;t trace the route to %1. Check the connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Route to the internet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracing…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UIMode</name>
    <message>
        <source>Simple</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>USBDriveWatcher</name>
    <message>
        <source>USB drive</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UserDefaults</name>
    <message>
        <source>the settings folder is not answering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your settings file couldn&apos;t be read, so every setting is back to its default. The file is kept as %1.</source>
        <extracomment>%1 is the path of the kept file.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VolumeEjection</name>
    <message>
        <source>Eject “%1” and the other volumes on its disk?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These volumes are on the same disk and will be ejected too: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eject All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>working in a folder on this disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 open file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 open files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eject %1</source>
        <extracomment>Spoken name of the eject button of one volume</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ejecting…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eject</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is in use. Quit what is using it, then eject again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VolumeEjector</name>
    <message>
        <source>The storage service (UDisks2) is not available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This volume is not a drive that can be ejected.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WeeklySummary</name>
    <message>
        <source>1 problem this week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No problems this week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 problems this week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 fewer than last week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 more than last week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the same as last week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 fewer than last week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 more than last week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2).</source>
        <extracomment>Problems this week, then how that compares with last week</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A quiet week: no problems.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 problem in the last 7 days, %1 in total.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 problems in the last 7 days, %2 in total.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Most affected: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data used: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 problem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No problems</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 problems</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WiFiQuality</name>
    <message>
        <source>strong Wi-Fi</source>
        <extracomment>Wi-Fi signal quality, appended to the Internet status</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>good Wi-Fi</source>
        <extracomment>Wi-Fi signal quality, appended to the Internet status</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weak Wi-Fi</source>
        <extracomment>Wi-Fi signal quality, appended to the Internet status</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetPresentation</name>
    <message>
        <source>Open Orlicat to see your computer here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No reading yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orlicat is closed · last reading: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No new reading since %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updated just now</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Updated %n min ago</source>
        <translation>
            <numerusform>Updated %n min ago</numerusform>
            <numerusform>Updated %n min ago</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WidgetProgram</name>
    <message>
        <source>Orlicat widget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your computer&apos;s state at a glance, in plain words.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The widget&apos;s size: small, medium or large.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown size “%1”: use small, medium or large.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WindowChrome</name>
    <message>
        <source>Last 7 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert profile</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WindowSection</name>
    <message>
        <source>Overview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Events</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weekly summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WindowSidebar</name>
    <message>
        <source>Monitoring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Computer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
