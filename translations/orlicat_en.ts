<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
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
    <name>AppBrand</name>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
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
    <name>CoreStrip</name>
    <message>
        <source>Per-core usage</source>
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
    <name>Dialogs</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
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
    <name>Format</name>
    <message>
        <source>%1min</source>
        <extracomment>Duration in minutes</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1h %2min</source>
        <extracomment>Duration, e.g. 2h 15min</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1d %2h</source>
        <extracomment>Uptime, e.g. 8d 15h</extracomment>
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
        <source>Connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected. Press &quot;Test now&quot; to measure latency.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system isn&apos;t letting Orlicat reach %1. Allow Orlicat to use the local network in your firewall or sandbox settings.</source>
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
        <source>To find out whether the router is the cause, allow Orlicat to use the local network in your firewall or sandbox settings.</source>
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
        <source>Other apps may still be online. Check whether a firewall or a management profile is blocking Orlicat.</source>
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
        <source>Allow Orlicat to use the local network in your firewall or sandbox settings.</source>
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
</context>
<context>
    <name>Orlicat::AppDelegate</name>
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
    <name>PingTarget</name>
    <message>
        <source>%1 ms over TCP</source>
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
</TS>
