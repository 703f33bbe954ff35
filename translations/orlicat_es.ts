<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>ActiveProcessesBlock</name>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Show process details</source>
        <translation>Mostrar detalles del proceso</translation>
    </message>
</context>
<context>
    <name>AlertLevel</name>
    <message>
        <source>Normal</source>
        <extracomment>Alert level</extracomment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Attention</source>
        <extracomment>Alert level</extracomment>
        <translation>Atención</translation>
    </message>
    <message>
        <source>Critical</source>
        <extracomment>Alert level</extracomment>
        <translation>Crítico</translation>
    </message>
</context>
<context>
    <name>AlertProfile</name>
    <message>
        <source>Default</source>
        <extracomment>Alert profile</extracomment>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Work</source>
        <extracomment>Alert profile</extracomment>
        <translation>Trabajo</translation>
    </message>
    <message>
        <source>Gaming</source>
        <extracomment>Alert profile</extracomment>
        <translation>Juegos</translation>
    </message>
</context>
<context>
    <name>AlertShortcutRows</name>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>%1 (missing)</source>
        <translation>%1 (no encontrado)</translation>
    </message>
    <message>
        <source>This script is no longer in the scripts folder, so nothing will run. Pick another one or None.</source>
        <translation>Este script ya no está en la carpeta de scripts, así que no se ejecutará nada. Elige otro o Ninguno.</translation>
    </message>
    <message>
        <source>Runs when a critical alert notification is sent, at most once every 10 minutes, and never while notifications are muted. The script receives only the area, the level and the notification title.</source>
        <translation>Se ejecuta cuando se envía una notificación de alerta crítica, como mucho una vez cada 10 minutos, y nunca con las notificaciones silenciadas. El script recibe solo el área, el nivel y el título de la notificación.</translation>
    </message>
    <message>
        <source>it is a link</source>
        <translation>es un enlace</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation>pertenece a otro usuario</translation>
    </message>
    <message>
        <source>other users can change it</source>
        <translation>otros usuarios pueden cambiarlo</translation>
    </message>
    <message>
        <source>it is not a file or folder of the right kind</source>
        <translation>no es un archivo o carpeta del tipo correcto</translation>
    </message>
    <message>
        <source>it is missing</source>
        <translation>no existe</translation>
    </message>
    <message>
        <source>Scripts are the executable files in %1. One runs only when the file (never a link) and every folder and link on the way up to your home are yours and nobody else can change them.</source>
        <translation>Los scripts son los archivos ejecutables de %1. Uno solo se ejecuta cuando el archivo (nunca un enlace) y todas las carpetas y enlaces del camino hasta tu carpeta personal son tuyos y nadie más puede cambiarlos.</translation>
    </message>
    <message>
        <source>No script will run: %1 is refused because %2.</source>
        <translation>No se ejecutará ningún script: %1 se rechaza porque %2.</translation>
    </message>
    <message>
        <source>%1 is not offered: %2.</source>
        <translation>%1 no se ofrece: %2.</translation>
    </message>
</context>
<context>
    <name>AppBrand</name>
    <message>
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
</context>
<context>
    <name>AppIntentHost</name>
    <message>
        <source>Settings can&apos;t be saved (%1). The change is lost when Orlicat quits.</source>
        <extracomment>%1 is the system&apos;s reason, such as &quot;No space left on device&quot;.</extracomment>
        <translation>No se puede guardar la configuración (%1). El cambio se pierde al cerrar Orlicat.</translation>
    </message>
    <message>
        <source>Settings can&apos;t be saved yet (%1). The change is in effect and is saved as soon as the disk allows; if Orlicat quits before then, it is lost.</source>
        <extracomment>%1 is the system&apos;s reason, such as &quot;No space left on device&quot;.</extracomment>
        <translation>Todavía no se puede guardar la configuración (%1). El cambio ya se aplica y se guarda en cuanto el disco lo permita; si Orlicat se cierra antes, se pierde.</translation>
    </message>
    <message>
        <source>Latency to %1: %2.</source>
        <translation>Latencia a %1: %2.</translation>
    </message>
    <message>
        <source>%1 didn&apos;t answer.</source>
        <translation>%1 no respondió.</translation>
    </message>
    <message>
        <source>No internet connection.</source>
        <translation>Sin conexión a internet.</translation>
    </message>
    <message>
        <source>The test didn&apos;t finish in time. Try again in a moment.</source>
        <translation>La prueba no terminó a tiempo. Vuelve a intentarlo en un momento.</translation>
    </message>
    <message>
        <source>This connection is metered (%1).</source>
        <translation>Esta conexión es de uso medido (%1).</translation>
    </message>
    <message>
        <source>Notifications are back on.</source>
        <translation>Las notificaciones vuelven a estar activadas.</translation>
    </message>
    <message>
        <source>The 1-hour mute is off.</source>
        <translation>El silencio de 1 hora está desactivado.</translation>
    </message>
    <message>
        <source>Alert profile: %1.</source>
        <translation>Perfil de alertas: %1.</translation>
    </message>
    <message>
        <source>That profile no longer exists. Choose another one.</source>
        <translation>Ese perfil ya no existe. Elige otro.</translation>
    </message>
    <message>
        <source>Notifications are on.</source>
        <translation>Las notificaciones están activadas.</translation>
    </message>
    <message>
        <source>Notifications muted by Do Not Disturb or by &quot;orlicat focus --mute&quot; (&quot;orlicat focus&quot; ends it)</source>
        <translation>Notificaciones silenciadas por No molestar o por &quot;orlicat focus --mute&quot; (&quot;orlicat focus&quot; lo termina)</translation>
    </message>
    <message>
        <source>This computer has no %1 page: Orlicat finds nothing to show there.</source>
        <extracomment>%1 is the page name as typed: battery, gpu…</extracomment>
        <translation>Este ordenador no tiene la página %1: Orlicat no encuentra nada que mostrar en ella.</translation>
    </message>
    <message>
        <source>The folder %1 is not answering.</source>
        <extracomment>%1 is a folder of the user&apos;s home, such as /home/ana/.config</extracomment>
        <translation>La carpeta %1 no responde.</translation>
    </message>
    <message>
        <source>No alert profile is called &quot;%1&quot;. &quot;orlicat profiles&quot; lists them.</source>
        <translation>Ningún perfil de alerta se llama &quot;%1&quot;. &quot;orlicat profiles&quot; los enumera.</translation>
    </message>
</context>
<context>
    <name>AutostartEntry</name>
    <message>
        <source>Cannot create the folder %1.</source>
        <translation>No se puede crear la carpeta %1.</translation>
    </message>
    <message>
        <source>The program&apos;s path contains control characters.</source>
        <translation>La ruta del programa contiene caracteres de control.</translation>
    </message>
</context>
<context>
    <name>BatteryHealthTrend</name>
    <message>
        <source>Up 1 point in %1</source>
        <translation>Subió 1 punto en %1</translation>
    </message>
    <message>
        <source>Up %1 points in %2</source>
        <translation>Subió %1 puntos en %2</translation>
    </message>
    <message>
        <source>Down 1 point in %1</source>
        <translation>Bajó 1 punto en %1</translation>
    </message>
    <message>
        <source>Down %1 points in %2</source>
        <translation>Bajó %1 puntos en %2</translation>
    </message>
    <message>
        <source>Unchanged since %1</source>
        <translation>Sin cambios desde %1</translation>
    </message>
</context>
<context>
    <name>BatteryPage</name>
    <message>
        <source>While Power Saver is on, Orlicat measures less often to save energy.</source>
        <translation>Mientras el ahorro de energía esté activado, Orlicat mide con menos frecuencia para ahorrar energía.</translation>
    </message>
    <message>
        <source>Charge</source>
        <translation>Carga</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Potencia</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatura</translation>
    </message>
    <message>
        <source>Battery health over time</source>
        <translation>Salud de la batería a lo largo del tiempo</translation>
    </message>
    <message>
        <source>Accessory batteries</source>
        <translation>Baterías de accesorios</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>Cargando</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Cycles</source>
        <translation>Ciclos</translation>
    </message>
    <message>
        <source>Health</source>
        <translation>Salud</translation>
    </message>
    <message>
        <source>Computer using</source>
        <translation>Consumo del ordenador</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batería</translation>
    </message>
    <message>
        <source>Whole computer</source>
        <translation>Ordenador completo</translation>
    </message>
    <message>
        <source>Using energy now</source>
        <translation>Usando energía ahora</translation>
    </message>
    <message>
        <source>Using battery now</source>
        <translation>Usando la batería ahora</translation>
    </message>
    <message>
        <source>Not available: the system doesn&apos;t report the energy each app uses.</source>
        <translation>No disponible: el sistema no informa de la energía que usa cada app.</translation>
    </message>
    <message>
        <source>Collecting data…</source>
        <translation>Recopilando datos…</translation>
    </message>
</context>
<context>
    <name>CPUPage</name>
    <message>
        <source>Usage</source>
        <translation>Uso</translation>
    </message>
    <message>
        <source>Per-core usage</source>
        <translation>Uso por núcleo</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Cores</source>
        <translation>Núcleos</translation>
    </message>
</context>
<context>
    <name>CPUTemperatureLimitRows</name>
    <message>
        <source>Off</source>
        <translation>Desactivado</translation>
    </message>
</context>
<context>
    <name>CSVExportPanel</name>
    <message>
        <source>Export events…</source>
        <translation>Exportar eventos…</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>Exportar CSV…</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Archivos CSV (*.csv)</translation>
    </message>
    <message>
        <source>The export failed</source>
        <translation>La exportación falló</translation>
    </message>
</context>
<context>
    <name>CSVExporter</name>
    <message>
        <source>The file “%1” could not be saved: %2</source>
        <translation>No se pudo guardar el archivo “%1”: %2</translation>
    </message>
</context>
<context>
    <name>CanvasChart</name>
    <message>
        <source>limit</source>
        <translation>límite</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>The session bus is not answering: Orlicat could not be asked.</source>
        <translation>El bus de la sesión no responde: no se pudo preguntar a Orlicat.</translation>
    </message>
    <message>
        <source>Usage: %1 [options] [link...]</source>
        <translation>Uso: %1 [opciones] [enlace...]</translation>
    </message>
    <message>
        <source>Keeps a quiet watch over your computer and speaks up when something is wrong.</source>
        <translation>Vigila discretamente tu ordenador y avisa cuando algo va mal.</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Opciones:</translation>
    </message>
    <message>
        <source>Shows this help.</source>
        <translation>Muestra esta ayuda.</translation>
    </message>
    <message>
        <source>Shows the version.</source>
        <translation>Muestra la versión.</translation>
    </message>
    <message>
        <source>Links, opened in Orlicat&apos;s window:</source>
        <translation>Enlaces, abiertos en la ventana de Orlicat:</translation>
    </message>
    <message>
        <source>The overview</source>
        <translation>La vista general</translation>
    </message>
    <message>
        <source>The events</source>
        <translation>Los eventos</translation>
    </message>
    <message>
        <source>The weekly summary</source>
        <translation>El resumen semanal</translation>
    </message>
    <message>
        <source>One area: %1</source>
        <extracomment>%1 lists the area names, which stay in English: network, cpu, memory…</extracomment>
        <translation>Un área: %1</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>Prueba &apos;%1 --help&apos; para más información.</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>opción desconocida &apos;%1&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not an orlicat:// link</source>
        <translation>&apos;%1&apos; no es un enlace orlicat://</translation>
    </message>
    <message>
        <source>       %1 &lt;command&gt; [arguments]</source>
        <translation>       %1 &lt;orden&gt; [argumentos]</translation>
    </message>
    <message>
        <source>Commands for the running Orlicat:</source>
        <translation>Órdenes para Orlicat en ejecución:</translation>
    </message>
    <message>
        <source>Also shows the answer as a desktop notification, for the desktop&apos;s menu.</source>
        <translation>Muestra también la respuesta como notificación del escritorio, para el menú del escritorio.</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>comando desconocido &apos;%1&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; goes before a command</source>
        <translation>&apos;%1&apos; va antes de un comando</translation>
    </message>
</context>
<context>
    <name>ConnectionBadge</name>
    <message>
        <source>Hotspot</source>
        <extracomment>Connection type: hotspot or mobile data</extracomment>
        <translation>Punto de acceso</translation>
    </message>
    <message>
        <source>VPN</source>
        <translation>VPN</translation>
    </message>
</context>
<context>
    <name>ConnectionDetails</name>
    <message>
        <source>%1 since %2</source>
        <translation>%1 desde las %2</translation>
    </message>
    <message>
        <source>Wi-Fi signal</source>
        <translation>Señal Wi-Fi</translation>
    </message>
    <message>
        <source>Open network</source>
        <comment>Wi-Fi security value: network without a password</comment>
        <translation>Red abierta</translation>
    </message>
    <message>
        <source>Noise</source>
        <translation>Ruido</translation>
    </message>
    <message>
        <source>Link rate</source>
        <translation>Velocidad del enlace</translation>
    </message>
    <message>
        <source>PHY mode</source>
        <translation>Modo PHY</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frecuencia</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Seguridad</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Comprobando…</translation>
    </message>
    <message>
        <source>Not checked on this connection</source>
        <translation>Sin comprobar en esta conexión</translation>
    </message>
    <message>
        <source>Couldn&apos;t check</source>
        <translation>No se pudo comprobar</translation>
    </message>
    <message>
        <source>Wi-Fi network</source>
        <translation>Red Wi-Fi</translation>
    </message>
    <message>
        <source>Public IP address</source>
        <translation>Dirección IP pública</translation>
    </message>
    <message>
        <source>Check now</source>
        <translation>Comprobar ahora</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Comprobar de nuevo</translation>
    </message>
    <message>
        <source>Public IPv6 address</source>
        <translation>Dirección IPv6 pública</translation>
    </message>
    <message>
        <source>Connection details</source>
        <translation>Detalles de la conexión</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Sin conexión</translation>
    </message>
</context>
<context>
    <name>ConnectionPath</name>
    <message>
        <source>not checked</source>
        <comment>Connection path, spoken state of a stop</comment>
        <translation>sin comprobar</translation>
    </message>
    <message>
        <source>working</source>
        <comment>Connection path, spoken state of a stop</comment>
        <translation>funciona</translation>
    </message>
    <message>
        <source>needs attention</source>
        <comment>Connection path, spoken state of a stop</comment>
        <translation>necesita atención</translation>
    </message>
    <message>
        <source>problem</source>
        <comment>Connection path, spoken state of a stop</comment>
        <translation>problema</translation>
    </message>
    <message>
        <source>Strong signal</source>
        <comment>Connection path: Wi-Fi signal</comment>
        <translation>Señal fuerte</translation>
    </message>
    <message>
        <source>Good signal</source>
        <comment>Connection path: Wi-Fi signal</comment>
        <translation>Buena señal</translation>
    </message>
    <message>
        <source>Weak signal</source>
        <comment>Connection path: Wi-Fi signal</comment>
        <translation>Señal débil</translation>
    </message>
    <message>
        <source>Working</source>
        <comment>Connection path: this stop is fine</comment>
        <translation>Funciona</translation>
    </message>
    <message>
        <source>Blocked by the system</source>
        <comment>Connection path: the system denies Orlicat network access</comment>
        <translation>Bloqueado por el sistema</translation>
    </message>
    <message>
        <source>Connected</source>
        <comment>Connection path: Wi-Fi or cable is connected</comment>
        <translation>Conectado</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Apagado</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>No conectado</translation>
    </message>
    <message>
        <source>No response</source>
        <comment>Connection path: this stop does not answer</comment>
        <translation>Sin respuesta</translation>
    </message>
    <message>
        <source>VPN is off</source>
        <comment>Connection path: the connection needs a VPN that is off</comment>
        <translation>La VPN está desactivada</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>VPN</source>
        <translation>VPN</translation>
    </message>
    <message>
        <source>This computer</source>
        <translation>Este ordenador</translation>
    </message>
    <message>
        <source>Router</source>
        <translation>Router</translation>
    </message>
    <message>
        <source>Internet</source>
        <translation>Internet</translation>
    </message>
</context>
<context>
    <name>ControlClient</name>
    <message>
        <source>Open Orlicat first, then try again.</source>
        <translation>Abre Orlicat primero y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Another user&apos;s program holds Orlicat&apos;s name on this bus; nothing was sent to it.</source>
        <translation>Un programa de otro usuario ocupa el nombre de Orlicat en este bus; no se le envió nada.</translation>
    </message>
</context>
<context>
    <name>CoreBars</name>
    <message>
        <source>Per-core usage</source>
        <translation>Uso por núcleo</translation>
    </message>
</context>
<context>
    <name>CoreStrip</name>
    <message>
        <source>Per-core usage</source>
        <translation>Uso por núcleo</translation>
    </message>
</context>
<context>
    <name>DailyDataChart</name>
    <message>
        <source>Data per day</source>
        <extracomment>The chart of data downloaded and uploaded per day</extracomment>
        <translation>Datos por día</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Descarga</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Subida</translation>
    </message>
</context>
<context>
    <name>DashboardSection</name>
    <message>
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memoria</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batería</translation>
    </message>
    <message>
        <source>Thermal</source>
        <translation>Térmico</translation>
    </message>
    <message>
        <source>Processes</source>
        <translation>Procesos</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Eventos</translation>
    </message>
</context>
<context>
    <name>DeviceGroupView</name>
    <message>
        <source>None connected.</source>
        <translation>Ninguno conectado.</translation>
    </message>
</context>
<context>
    <name>DeviceMonitor</name>
    <message>
        <source>Unknown device</source>
        <translation>Dispositivo desconocido</translation>
    </message>
    <message>
        <source>WPA3 Enterprise</source>
        <translation>WPA3 Empresa</translation>
    </message>
    <message>
        <source>WPA3 Personal</source>
        <translation>WPA3 Personal</translation>
    </message>
    <message>
        <source>WPA2 Enterprise</source>
        <translation>WPA2 Empresa</translation>
    </message>
    <message>
        <source>WPA Enterprise</source>
        <translation>WPA Empresa</translation>
    </message>
    <message>
        <source>WPA2 Personal</source>
        <translation>WPA2 Personal</translation>
    </message>
    <message>
        <source>WPA Personal</source>
        <translation>WPA Personal</translation>
    </message>
</context>
<context>
    <name>DevicesPage</name>
    <message>
        <source>Looks like %1</source>
        <translation>Se ve como %1</translation>
    </message>
    <message>
        <source>scaled</source>
        <extracomment>A display drawn at a lower resolution than its panel&apos;s</extracomment>
        <translation>escalado</translation>
    </message>
    <message>
        <source>Rendered at %1 for a %2 panel</source>
        <translation>Renderizado a %1 para un panel de %2</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>Teclado</translation>
    </message>
    <message>
        <source>Mouse</source>
        <translation>Ratón</translation>
    </message>
    <message>
        <source>Game controller</source>
        <translation>Mando de juego</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Accessory</source>
        <translation>Accesorio</translation>
    </message>
    <message>
        <source>Input and output</source>
        <translation>Entrada y salida</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Salida</translation>
    </message>
    <message>
        <source>Built-in</source>
        <extracomment>An audio device inside the computer</extracomment>
        <translation>Integrado</translation>
    </message>
    <message>
        <source>Other</source>
        <extracomment>An audio device connected some other way</extracomment>
        <translation>Otro</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Interno</translation>
    </message>
    <message>
        <source>External</source>
        <translation>Externo</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Drive on a USB 2 connection</source>
        <translation>Unidad en una conexión USB 2</translation>
    </message>
    <message>
        <source>Displays</source>
        <translation>Pantallas</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batería</translation>
    </message>
    <message>
        <source>Accessory batteries</source>
        <translation>Baterías de accesorios</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>Cargando</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>Almacenamiento</translation>
    </message>
    <message>
        <source>%1 free</source>
        <extracomment>Free space of a volume, e.g. &quot;12 GB free&quot;</extracomment>
        <translation>%1 libres</translation>
    </message>
</context>
<context>
    <name>DiagnosticReport</name>
    <message>
        <source>Current status</source>
        <translation>Estado actual</translation>
    </message>
    <message>
        <source>No process readings yet.</source>
        <translation>Aún no hay lecturas de procesos.</translation>
    </message>
    <message>
        <source>Top processes by CPU</source>
        <translation>Procesos que más usan la CPU</translation>
    </message>
    <message>
        <source>Top processes by memory</source>
        <translation>Procesos que más usan memoria</translation>
    </message>
    <message>
        <source>Recent events</source>
        <translation>Eventos recientes</translation>
    </message>
    <message>
        <source>No problems recorded.</source>
        <translation>No se ha registrado ningún problema.</translation>
    </message>
    <message>
        <source>ongoing</source>
        <extracomment>An event that hasn&apos;t ended yet</extracomment>
        <translation>en curso</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
</context>
<context>
    <name>DiskLabel</name>
    <message>
        <source>r</source>
        <extracomment>Abbreviation of disk read operations</extracomment>
        <translation>l</translation>
    </message>
    <message>
        <source>w</source>
        <extracomment>Abbreviation of disk write operations</extracomment>
        <translation>e</translation>
    </message>
    <message>
        <source>%1%2 / %3%4</source>
        <extracomment>Disk operations per second, read then write: &quot;12 R / 3 W&quot;</extracomment>
        <translation>%1%2 / %3%4</translation>
    </message>
    <message>
        <source>+ %1 temporary space the system can free automatically.</source>
        <translation>+ %1 de espacio temporal que el sistema puede liberar automáticamente.</translation>
    </message>
</context>
<context>
    <name>DiskMonitor</name>
    <message>
        <source>Disk</source>
        <translation>Disco</translation>
    </message>
</context>
<context>
    <name>DiskPage</name>
    <message>
        <source>Lifespan used</source>
        <translation>Vida útil usada</translation>
    </message>
    <message>
        <source>Data written</source>
        <translation>Datos escritos</translation>
    </message>
    <message>
        <source>Data read</source>
        <translation>Datos leídos</translation>
    </message>
    <message>
        <source>Power-on time</source>
        <translation>Tiempo encendido</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatura</translation>
    </message>
    <message>
        <source>Used</source>
        <translation>Usado</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Libre</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Open files</source>
        <translation>Archivos abiertos</translation>
    </message>
    <message>
        <source>External disks</source>
        <translation>Discos externos</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>Capacidad</translation>
    </message>
    <message>
        <source>Drive health</source>
        <translation>Estado de la unidad</translation>
    </message>
    <message>
        <source>IOPS read / write</source>
        <translation>IOPS lectura / escritura</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lectura</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Escritura</translation>
    </message>
    <message>
        <source>Using the disk now</source>
        <translation>Usando el disco ahora</translation>
    </message>
    <message>
        <source>No app is reading or writing to the disk right now.</source>
        <translation>Ninguna app está leyendo ni escribiendo en el disco ahora mismo.</translation>
    </message>
</context>
<context>
    <name>DiskSpaceBlock</name>
    <message>
        <source>Analyze “%1” again</source>
        <translation>Analizar «%1» de nuevo</translation>
    </message>
    <message>
        <source>The folder you analyzed last time is no longer available. Choose it again.</source>
        <translation>La carpeta que analizaste la última vez ya no está disponible. Vuelve a elegirla.</translation>
    </message>
    <message>
        <source>Scanning… %1 item</source>
        <translation>Analizando… %1 elemento</translation>
    </message>
    <message>
        <source>Scanning… %1 items</source>
        <translation>Analizando… %1 elementos</translation>
    </message>
    <message>
        <source>%1 in %2 item</source>
        <translation>%1 en %2 elemento</translation>
    </message>
    <message>
        <source>%1 in %2 items</source>
        <translation>%1 en %2 elementos</translation>
    </message>
    <message>
        <source>%1 other item</source>
        <translation>%1 elemento más</translation>
    </message>
    <message>
        <source>%1 other items</source>
        <translation>%1 elementos más</translation>
    </message>
    <message>
        <source>This folder is empty.</source>
        <translation>Esta carpeta está vacía.</translation>
    </message>
    <message>
        <source>Stopped before finishing, so the list and the total are incomplete.</source>
        <translation>Se detuvo antes de terminar, así que la lista y el total están incompletos.</translation>
    </message>
    <message>
        <source>%1 item couldn&apos;t be read because the system protects it, so the total may be higher.</source>
        <translation>No se pudo leer %1 elemento porque el sistema lo protege, así que el total puede ser mayor.</translation>
    </message>
    <message>
        <source>%1 items couldn&apos;t be read because the system protects them, so the total may be higher.</source>
        <translation>No se pudieron leer %1 elementos porque el sistema los protege, así que el total puede ser mayor.</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Mostrar en Archivos</translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation>Mover a la Papelera…</translation>
    </message>
    <message>
        <source>Space by folder</source>
        <translation>Espacio por carpeta</translation>
    </message>
    <message>
        <source>Choose folder…</source>
        <translation>Elegir carpeta…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Back</source>
        <extracomment>Button that goes back to the folder above</extracomment>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Move “%1” to the Trash?</source>
        <translation>¿Mover «%1» a la Papelera?</translation>
    </message>
    <message>
        <source>It takes up %1. You can put it back from the Trash if you change your mind.</source>
        <translation>Ocupa %1. Puedes recuperarlo desde la Papelera si cambias de opinión.</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Mover a la Papelera</translation>
    </message>
</context>
<context>
    <name>DisplayMonitor</name>
    <message>
        <source>Built-in display</source>
        <translation>Pantalla integrada</translation>
    </message>
    <message>
        <source>External display</source>
        <translation>Pantalla externa</translation>
    </message>
</context>
<context>
    <name>EventDelivery</name>
    <message>
        <source>Notified</source>
        <translation>Notificado</translation>
    </message>
    <message>
        <source>Notified when the silence ended</source>
        <translation>Notificado al terminar el silencio</translation>
    </message>
    <message>
        <source>Not notified: notifications are off</source>
        <translation>No notificado: las notificaciones están desactivadas</translation>
    </message>
    <message>
        <source>Not notified: only critical problems notify</source>
        <translation>No notificado: solo notifican los problemas críticos</translation>
    </message>
    <message>
        <source>Not notified: muted for 1 hour</source>
        <translation>No notificado: silenciado durante 1 hora</translation>
    </message>
    <message>
        <source>Not notified: quiet hours</source>
        <translation>No notificado: horas de silencio</translation>
    </message>
    <message>
        <source>Not notified: too soon after the last warning</source>
        <translation>No notificado: demasiado pronto tras el último aviso</translation>
    </message>
    <message>
        <source>Not notified: the system isn&apos;t allowing notifications</source>
        <translation>No notificado: el sistema no permite notificaciones</translation>
    </message>
    <message>
        <source>Not notified: muted by Do Not Disturb</source>
        <translation>No notificado: silenciado por No molestar</translation>
    </message>
</context>
<context>
    <name>FolderShortcut</name>
    <message>
        <source>Downloads</source>
        <extracomment>Folder name</extracomment>
        <translation>Descargas</translation>
    </message>
    <message>
        <source>Desktop</source>
        <extracomment>Folder name</extracomment>
        <translation>Escritorio</translation>
    </message>
    <message>
        <source>Documents</source>
        <extracomment>Folder name</extracomment>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>Home</source>
        <extracomment>The user&apos;s home folder</extracomment>
        <translation>Carpeta personal</translation>
    </message>
</context>
<context>
    <name>FolderTrash</name>
    <message>
        <source>You don&apos;t have permission to move “%1” to the Trash.</source>
        <translation>No tienes permiso para mover «%1» a la Papelera.</translation>
    </message>
    <message>
        <source>This item changed or is no longer there, so nothing was moved.</source>
        <translation>Este elemento cambió o ya no está, así que no se movió nada.</translation>
    </message>
</context>
<context>
    <name>Format</name>
    <message>
        <source>%1 s</source>
        <extracomment>Duration in seconds, e.g. 45 s; the space is the language&apos;s between a number and its unit</extracomment>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min</source>
        <extracomment>Duration in minutes, e.g. 45 min</extracomment>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <extracomment>Duration, e.g. 2 h 15 min</extracomment>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>%1 d %2 h</source>
        <extracomment>Uptime, e.g. 8 d 15 h</extracomment>
        <translation>%1 d %2 h</translation>
    </message>
    <message>
        <source>1 year</source>
        <translation>1 año</translation>
    </message>
    <message>
        <source>%1 years</source>
        <translation>%1 años</translation>
    </message>
    <message>
        <source>1 month</source>
        <translation>1 mes</translation>
    </message>
    <message>
        <source>%1 months</source>
        <translation>%1 meses</translation>
    </message>
    <message>
        <source>1 week</source>
        <translation>1 semana</translation>
    </message>
    <message>
        <source>%1 weeks</source>
        <translation>%1 semanas</translation>
    </message>
    <message>
        <source>1 day</source>
        <translation>1 día</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 días</translation>
    </message>
</context>
<context>
    <name>GPUPage</name>
    <message>
        <source>Usage</source>
        <translation>Uso</translation>
    </message>
    <message>
        <source>Memory in use</source>
        <translation>Memoria en uso</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modelo</translation>
    </message>
    <message>
        <source>Memory allocated</source>
        <translation>Memoria asignada</translation>
    </message>
</context>
<context>
    <name>IntentCommand</name>
    <message>
        <source>Tells how the computer is doing.</source>
        <translation>Indica cómo está el equipo.</translation>
    </message>
    <message>
        <source>Lists the alert profiles.</source>
        <translation>Muestra los perfiles de alertas.</translation>
    </message>
    <message>
        <source>Changes the alert profile.</source>
        <translation>Cambia el perfil de alertas.</translation>
    </message>
    <message>
        <source>Mutes notifications for 1 hour.</source>
        <translation>Silencia las notificaciones durante 1 hora.</translation>
    </message>
    <message>
        <source>Turns notifications back on.</source>
        <translation>Vuelve a activar las notificaciones.</translation>
    </message>
    <message>
        <source>Opens a page: %1.</source>
        <extracomment>%1 lists the page names, which stay in English: overview, network…</extracomment>
        <translation>Abre una página: %1.</translation>
    </message>
    <message>
        <source>Opens the popover, as a click on the tray icon does.</source>
        <translation>Abre el panel, como un clic en el icono de la bandeja.</translation>
    </message>
    <message>
        <source>Tests the latency of the connection.</source>
        <translation>Prueba la latencia de la conexión.</translation>
    </message>
    <message>
        <source>Sets what Do Not Disturb would: a profile, muted notifications.</source>
        <translation>Aplica lo que aplicaría No molestar: un perfil, notificaciones silenciadas.</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argumento inesperado &apos;%1&apos;</translation>
    </message>
    <message>
        <source>&apos;profile&apos; needs a profile id or name</source>
        <translation>&apos;profile&apos; necesita el id o el nombre de un perfil</translation>
    </message>
    <message>
        <source>unknown page &apos;%1&apos;; the pages are: %2</source>
        <translation>página desconocida &apos;%1&apos;; las páginas son: %2</translation>
    </message>
    <message>
        <source>&apos;--profile&apos; needs a profile id or name</source>
        <translation>&apos;--profile&apos; necesita el id o el nombre de un perfil</translation>
    </message>
    <message>
        <source>&apos;mute&apos; mutes notifications for 1 hour and takes no duration</source>
        <translation>&apos;mute&apos; silencia las notificaciones durante 1 hora y no admite duración</translation>
    </message>
</context>
<context>
    <name>KeyCombo</name>
    <message>
        <source>Orlicat can&apos;t use that key.</source>
        <translation>Orlicat no puede usar esa tecla.</translation>
    </message>
    <message>
        <source>Use at least two of Ctrl, Alt and Super.</source>
        <translation>Usa al menos dos de Ctrl, Alt y Super.</translation>
    </message>
    <message>
        <source>Your desktop already uses that shortcut.</source>
        <translation>Tu escritorio ya usa ese atajo.</translation>
    </message>
    <message>
        <source>That shortcut is already in use.</source>
        <translation>Ese atajo ya está en uso.</translation>
    </message>
    <message>
        <source>Not active: another app is using it.</source>
        <translation>Inactivo: otra app lo está usando.</translation>
    </message>
    <message>
        <source>Not active: this combination can&apos;t be used. Choose another one.</source>
        <translation>Inactivo: esta combinación no se puede usar. Elige otra.</translation>
    </message>
    <message>
        <source>A global shortcut isn&apos;t available on this desktop. In your desktop&apos;s keyboard settings, add a custom shortcut that runs “orlicat popover”.</source>
        <translation>Un atajo global no está disponible en este escritorio. En la configuración de teclado de tu escritorio, añade un atajo personalizado que ejecute “orlicat popover”.</translation>
    </message>
</context>
<context>
    <name>LatencyControl</name>
    <message>
        <source>Test latency</source>
        <translation>Probar latencia</translation>
    </message>
</context>
<context>
    <name>LatencyControls</name>
    <message>
        <source>Testing…</source>
        <translation>Probando…</translation>
    </message>
    <message>
        <source>Test now</source>
        <translation>Probar ahora</translation>
    </message>
    <message>
        <source>Measured %1</source>
        <translation>Medido a las %1</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Mín.</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Promedio</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Máx.</translation>
    </message>
    <message>
        <source>Jitter</source>
        <translation>Variación</translation>
    </message>
    <message>
        <source>Packet loss</source>
        <translation>Pérdida de paquetes</translation>
    </message>
    <message>
        <source>While Power Saver is on, automatic tests run every %1 s.</source>
        <translation>Con el ahorro de energía activado, las pruebas automáticas se hacen cada %1 s.</translation>
    </message>
    <message>
        <source>Always on sends one ping per second to every target while Orlicat is running.</source>
        <translation>Siempre activo envía un ping por segundo a cada destino mientras Orlicat está abierto.</translation>
    </message>
    <message>
        <source>Testing %1/%2…</source>
        <translation>Probando %1/%2…</translation>
    </message>
    <message numerus="yes">
        <source>Detailed test (%n pings)</source>
        <translation>
            <numerusform>Prueba detallada (%n ping)</numerusform>
            <numerusform>Prueba detallada (%n pings)</numerusform>
        </translation>
    </message>
    <message>
        <source>Automatic test</source>
        <translation>Prueba automática</translation>
    </message>
</context>
<context>
    <name>LatencySeries</name>
    <message>
        <source>Router</source>
        <translation>Router</translation>
    </message>
</context>
<context>
    <name>LinkOpener</name>
    <message>
        <source>Copy Link</source>
        <translation>Copiar enlace</translation>
    </message>
    <message>
        <source>No browser opened the link. You can copy it and open it yourself:</source>
        <translation>Ningún navegador abrió el enlace. Puedes copiarlo y abrirlo tú mismo:</translation>
    </message>
    <message>
        <source>Orlicat found no system monitor to open. Your distribution&apos;s software center offers one.</source>
        <translation>Orlicat no encontró ningún monitor del sistema que abrir. El centro de software de tu distribución ofrece uno.</translation>
    </message>
    <message>
        <source>Orlicat found no system monitor to open. Its own Processes page lists what runs, and your distribution&apos;s software center offers a system monitor.</source>
        <translation>Orlicat no encontró ningún monitor del sistema que abrir. Su propia página Procesos muestra lo que se ejecuta, y el centro de software de tu distribución ofrece un monitor del sistema.</translation>
    </message>
    <message>
        <source>Show Processes</source>
        <translation>Mostrar Procesos</translation>
    </message>
</context>
<context>
    <name>MachineExtras</name>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Region</source>
        <translation>Región</translation>
    </message>
    <message>
        <source>Time zone</source>
        <translation>Zona horaria</translation>
    </message>
    <message>
        <source>Currency</source>
        <translation>Moneda</translation>
    </message>
    <message>
        <source>US</source>
        <translation>EE. UU.</translation>
    </message>
    <message>
        <source>UK</source>
        <translation>Reino Unido</translation>
    </message>
    <message>
        <source>Metric</source>
        <translation>Métrico</translation>
    </message>
    <message>
        <source>Measurement system</source>
        <translation>Sistema de medidas</translation>
    </message>
    <message>
        <source>First day of week</source>
        <translation>Primer día de la semana</translation>
    </message>
    <message>
        <source>SD card slot</source>
        <translation>Ranura para tarjetas SD</translation>
    </message>
</context>
<context>
    <name>MachinePage</name>
    <message>
        <source>Copied</source>
        <translation>Copiado</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Leaves out the serial number, computer name, user, volume names, Wi-Fi network name, and the network&apos;s addresses (IP, router, DNS, MAC). A VPN or proxy is only mentioned as in use.</source>
        <translation>Omite el número de serie, el nombre del ordenador, el usuario, los nombres de los volúmenes, el nombre de la red wifi y las direcciones de la red (IP, router, DNS, MAC). Una VPN o un proxy solo se indica como en uso.</translation>
    </message>
    <message>
        <source>Copy without identifiers</source>
        <translation>Copiar sin identificadores</translation>
    </message>
    <message>
        <source>Copy full diagnostic</source>
        <translation>Copiar diagnóstico completo</translation>
    </message>
    <message>
        <source>Copy full diagnostic without identifiers</source>
        <translation>Copiar diagnóstico completo sin identificadores</translation>
    </message>
</context>
<context>
    <name>MachineSummary</name>
    <message>
        <source>Hardware</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>Almacenamiento</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batería</translation>
    </message>
    <message>
        <source>Displays</source>
        <translation>Pantallas</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Peripherals</source>
        <translation>Periféricos</translation>
    </message>
    <message>
        <source>Language &amp; Region</source>
        <translation>Idioma y región</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modelo</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Fabricante</translation>
    </message>
    <message>
        <source>Processor</source>
        <translation>Procesador</translation>
    </message>
    <message>
        <source>Cores</source>
        <translation>Núcleos</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memoria</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Número de serie</translation>
    </message>
    <message>
        <source>%1 (%2 performance, %3 efficiency)</source>
        <extracomment>Cores line: total (performance, efficiency)</extracomment>
        <translation>%1 (%2 de rendimiento, %3 de eficiencia)</translation>
    </message>
    <message>
        <source>Computer name</source>
        <translation>Nombre del ordenador</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Uptime</source>
        <translation>Tiempo encendido</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>Capacidad</translation>
    </message>
    <message>
        <source>Available</source>
        <translation>Disponible</translation>
    </message>
    <message>
        <source>Drive health</source>
        <translation>Estado de la unidad</translation>
    </message>
    <message>
        <source>Charge</source>
        <translation>Carga</translation>
    </message>
    <message>
        <source>Cycles</source>
        <extracomment>Battery cycles: count of design count</extracomment>
        <translation>Ciclos</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>Health</source>
        <translation>Salud</translation>
    </message>
    <message>
        <source>Design capacity</source>
        <translation>Capacidad de diseño</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Power adapter</source>
        <translation>Adaptador de corriente</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Conexión</translation>
    </message>
    <message>
        <source>Wi-Fi network</source>
        <translation>Red wifi</translation>
    </message>
    <message>
        <source>PHY mode</source>
        <translation>Modo PHY</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frecuencia</translation>
    </message>
    <message>
        <source>Link rate</source>
        <translation>Velocidad del enlace</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Cameras</source>
        <translation>Cámaras</translation>
    </message>
    <message>
        <source>Card reader</source>
        <translation>Lector de tarjetas</translation>
    </message>
    <message>
        <source>Public IP address</source>
        <translation>Dirección IP pública</translation>
    </message>
    <message>
        <source>Public IPv6 address</source>
        <translation>Dirección IPv6 pública</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Ordenador</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>About Orlicat</source>
        <translation>Acerca de Orlicat</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Configuración…</translation>
    </message>
    <message>
        <source>Quit Orlicat</source>
        <translation>Salir de Orlicat</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edición</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Visualización</translation>
    </message>
    <message>
        <source>Toggle Sidebar</source>
        <translation>Mostrar u ocultar la barra lateral</translation>
    </message>
    <message>
        <source>Test Now</source>
        <translation>Probar ahora</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Ventana</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Orlicat Help</source>
        <translation>Ayuda de Orlicat</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Política de privacidad</translation>
    </message>
</context>
<context>
    <name>MemoryMonitor</name>
    <message>
        <source>elevated</source>
        <extracomment>Memory pressure level</extracomment>
        <translation>elevada</translation>
    </message>
    <message>
        <source>critical</source>
        <extracomment>Memory pressure level</extracomment>
        <translation>crítica</translation>
    </message>
    <message>
        <source>normal</source>
        <extracomment>Memory pressure level</extracomment>
        <translation>normal</translation>
    </message>
</context>
<context>
    <name>MemoryPage</name>
    <message>
        <source>Memory in use</source>
        <translation>Memoria en uso</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Presión</translation>
    </message>
    <message>
        <source>Swap files: %1</source>
        <translation>Archivos de intercambio: %1</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Libre</translation>
    </message>
</context>
<context>
    <name>MenuBarMetric</name>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memoria</translation>
    </message>
    <message>
        <source>Latency</source>
        <translation>Latencia</translation>
    </message>
    <message>
        <source>Network traffic</source>
        <translation>Tráfico de red</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batería</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatura</translation>
    </message>
    <message>
        <source>Free space</source>
        <translation>Espacio libre</translation>
    </message>
    <message>
        <source>MEM</source>
        <extracomment>Menu bar label: memory</extracomment>
        <translation>MEM</translation>
    </message>
    <message>
        <source>NET</source>
        <extracomment>Menu bar label: network traffic</extracomment>
        <translation>RED</translation>
    </message>
    <message>
        <source>DISK</source>
        <extracomment>Menu bar label: disk</extracomment>
        <translation>DISCO</translation>
    </message>
    <message>
        <source>BAT</source>
        <extracomment>Menu bar label: battery</extracomment>
        <translation>BAT</translation>
    </message>
    <message>
        <source>TEMP</source>
        <extracomment>Menu bar label: CPU temperature</extracomment>
        <translation>TEMP</translation>
    </message>
    <message>
        <source>FREE</source>
        <extracomment>Menu bar label: free disk space</extracomment>
        <translation>LIBRE</translation>
    </message>
    <message>
        <source>r</source>
        <extracomment>Abbreviation of disk read operations</extracomment>
        <translation>l</translation>
    </message>
    <message>
        <source>w</source>
        <extracomment>Abbreviation of disk write operations</extracomment>
        <translation>e</translation>
    </message>
    <message>
        <source>off</source>
        <extracomment>Menu bar: no connection</extracomment>
        <translation>desc.</translation>
    </message>
</context>
<context>
    <name>MenuBarStyle</name>
    <message>
        <source>Side by side</source>
        <extracomment>Menu bar style: icon next to the value</extracomment>
        <translation>Lado a lado</translation>
    </message>
    <message>
        <source>Stacked</source>
        <extracomment>Menu bar style: label above the value</extracomment>
        <translation>Apilado</translation>
    </message>
</context>
<context>
    <name>MeteredKind</name>
    <message>
        <source>Hotspot</source>
        <extracomment>Connection type: Personal Hotspot or cellular</extracomment>
        <translation>Punto de acceso</translation>
    </message>
    <message>
        <source>Low Data Mode</source>
        <extracomment>Connection type, short label</extracomment>
        <translation>Modo de datos reducidos</translation>
    </message>
</context>
<context>
    <name>MeteredSession</name>
    <message>
        <source>Hotspot · %1 used</source>
        <translation>Punto de acceso · %1 usados</translation>
    </message>
    <message>
        <source>Low Data Mode · %1 used</source>
        <translation>Modo de datos reducidos · %1 usados</translation>
    </message>
</context>
<context>
    <name>MoreMenuEntries</name>
    <message>
        <source>Open Window</source>
        <translation>Abrir ventana</translation>
    </message>
    <message>
        <source>This Computer</source>
        <translation>Este ordenador</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Dispositivos</translation>
    </message>
    <message>
        <source>Disk Space…</source>
        <translation>Espacio en disco…</translation>
    </message>
    <message>
        <source>Test Internet Speed…</source>
        <translation>Probar velocidad de internet…</translation>
    </message>
    <message>
        <source>Trace Route…</source>
        <translation>Trazar ruta…</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Eventos</translation>
    </message>
    <message>
        <source>Weekly Summary</source>
        <translation>Resumen semanal</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Configuración…</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Buscar actualizaciones…</translation>
    </message>
    <message>
        <source>Simple View</source>
        <translation>Vista simple</translation>
    </message>
    <message>
        <source>Show Details</source>
        <translation>Mostrar detalles</translation>
    </message>
    <message>
        <source>Open System Monitor</source>
        <translation>Abrir el Monitor del sistema</translation>
    </message>
    <message>
        <source>Quit Orlicat</source>
        <translation>Salir de Orlicat</translation>
    </message>
</context>
<context>
    <name>MuteControl</name>
    <message>
        <source>Mute notifications</source>
        <translation>Silenciar notificaciones</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desactivado</translation>
    </message>
    <message>
        <source>Until %1</source>
        <extracomment>The mute&apos;s end, a time of day such as 14:05.</extracomment>
        <translation>Hasta las %1</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Activado</translation>
    </message>
</context>
<context>
    <name>NetworkAppsBlock</name>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Data used</source>
        <translation>Datos usados</translation>
    </message>
    <message>
        <source>Counted while Orlicat is running. Includes traffic inside your local network.</source>
        <translation>Contado mientras Orlicat está en marcha. Incluye el tráfico dentro de tu red local.</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Ahora</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Hoy</translation>
    </message>
    <message>
        <source>This connection</source>
        <translation>Esta conexión</translation>
    </message>
    <message>
        <source>Per-process network traffic counts TCP only: UDP traffic (and QUIC, which runs over UDP) is not available per process.</source>
        <translation>El tráfico de red por proceso cuenta solo TCP: el tráfico UDP (y QUIC, que va sobre UDP) no está disponible por proceso.</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Periodo</translation>
    </message>
    <message>
        <source>Using the network now</source>
        <translation>Usando la red ahora</translation>
    </message>
    <message>
        <source>No app is sending or receiving data right now.</source>
        <translation>Ninguna app está enviando ni recibiendo datos ahora.</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Descarga</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Subida</translation>
    </message>
    <message>
        <source>Used the most data today</source>
        <translation>Usaron más datos hoy</translation>
    </message>
    <message>
        <source>No app has used data today yet. Orlicat counts while it is running.</source>
        <translation>Ninguna app ha usado datos hoy todavía. Orlicat cuenta mientras está en marcha.</translation>
    </message>
    <message>
        <source>Used the most data on this connection</source>
        <translation>Usaron más datos en esta conexión</translation>
    </message>
    <message>
        <source>No app has used data on this connection yet.</source>
        <translation>Ninguna app ha usado datos en esta conexión todavía.</translation>
    </message>
</context>
<context>
    <name>NetworkDetails</name>
    <message>
        <source>Auto-config (PAC)</source>
        <translation>Configuración automática (PAC)</translation>
    </message>
    <message>
        <source>Auto-discovery</source>
        <translation>Detección automática</translation>
    </message>
    <message>
        <source>In use</source>
        <extracomment>A VPN or a proxy is active, without naming it</extracomment>
        <translation>En uso</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>Dirección IP</translation>
    </message>
    <message>
        <source>Subnet mask</source>
        <translation>Máscara de subred</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Puerta de enlace</translation>
    </message>
    <message>
        <source>DNS</source>
        <translation>DNS</translation>
    </message>
    <message>
        <source>Search domains</source>
        <translation>Dominios de búsqueda</translation>
    </message>
    <message>
        <source>IPv6 address</source>
        <translation>Dirección IPv6</translation>
    </message>
    <message>
        <source>MAC address</source>
        <translation>Dirección MAC</translation>
    </message>
    <message>
        <source>MTU</source>
        <translation>MTU</translation>
    </message>
    <message>
        <source>VPN</source>
        <translation>VPN</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>No conectada</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
</context>
<context>
    <name>NetworkMonitor</name>
    <message>
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Cellular</source>
        <translation>Celular</translation>
    </message>
</context>
<context>
    <name>NetworkPage</name>
    <message>
        <source>Orlicat only sends pings when you press &quot;Test now&quot; in the Network page or in the popover.</source>
        <translation>Orlicat solo envía pings cuando pulsas &quot;Probar ahora&quot; en la página Red o en el panel.</translation>
    </message>
    <message>
        <source>Not measured yet</source>
        <translation>Aún sin medir</translation>
    </message>
    <message>
        <source>Latency</source>
        <translation>Latencia</translation>
    </message>
    <message>
        <source>Wi-Fi signal</source>
        <translation>Señal Wi-Fi</translation>
    </message>
    <message>
        <source>Network traffic</source>
        <translation>Tráfico de red</translation>
    </message>
    <message>
        <source>Data per day</source>
        <translation>Datos por día</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Descarga</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Subida</translation>
    </message>
    <message>
        <source>no reply</source>
        <comment>Router or DNS check: nothing answered</comment>
        <translation>sin respuesta</translation>
    </message>
    <message>
        <source>Packet loss</source>
        <translation>Pérdida de paquetes</translation>
    </message>
    <message>
        <source>Jitter</source>
        <translation>Variación</translation>
    </message>
    <message>
        <source>Data today</source>
        <translation>Datos hoy</translation>
    </message>
    <message>
        <source>Router</source>
        <translation>Router</translation>
    </message>
    <message>
        <source>DNS lookup</source>
        <translation>Consulta DNS</translation>
    </message>
    <message>
        <source>%1 doesn&apos;t answer pings. Its time is how long a TCP connection (port %2) takes to open, which is a different measure.</source>
        <translation>%1 no responde a los pings. Su tiempo es lo que tarda en abrirse una conexión TCP (puerto %2), que es otra medida.</translation>
    </message>
    <message>
        <source>Measured only when you press &quot;Test now&quot;. Turn on Automatic test to follow latency over time.</source>
        <translation>Se mide solo cuando pulsas &quot;Probar ahora&quot;. Activa la Prueba automática para seguir la latencia a lo largo del tiempo.</translation>
    </message>
    <message>
        <source>Counted only while Orlicat is running, on the connection in use.</source>
        <translation>Contado solo mientras Orlicat está en marcha, en la conexión en uso.</translation>
    </message>
</context>
<context>
    <name>NoTrayAdvice</name>
    <message>
        <source>GNOME shows tray icons only with an extension: turn on “AppIndicator and KStatusNotifierItem Support” in Extensions, and Orlicat&apos;s icon appears in the top bar.</source>
        <translation>GNOME solo muestra iconos de bandeja con una extensión: activa “AppIndicator and KStatusNotifierItem Support” en Extensiones, y el icono de Orlicat aparece en la barra superior.</translation>
    </message>
    <message>
        <source>Add the System Tray widget to a panel (right-click the panel, then Add Widgets); Orlicat&apos;s icon shows in it, or among its hidden icons.</source>
        <translation>Añade el widget Bandeja del sistema a un panel (clic derecho en el panel y luego Añadir elementos gráficos); el icono de Orlicat aparece en ella o entre sus iconos ocultos.</translation>
    </message>
    <message>
        <source>Add the Status Tray Plugin to a panel (right-click the panel, then Panel → Add New Items); Orlicat&apos;s icon shows in it.</source>
        <translation>Añade el complemento Bandeja de estado a un panel (clic derecho en el panel y luego Panel → Añadir elementos nuevos); el icono de Orlicat aparece en él.</translation>
    </message>
    <message>
        <source>Add &quot;tray&quot; to the modules of waybar&apos;s configuration and reload waybar; Orlicat&apos;s icon shows in the bar.</source>
        <translation>Añade &quot;tray&quot; a los módulos de la configuración de waybar y recarga waybar; el icono de Orlicat aparece en la barra.</translation>
    </message>
    <message>
        <source>Add a system tray to a panel of your desktop to reach Orlicat from its icon; a desktop without a panel can run a small tray such as trayer or stalonetray. Until then, open Orlicat from the applications menu.</source>
        <translation>Añade una bandeja del sistema a un panel de tu escritorio para llegar a Orlicat desde su icono; un escritorio sin panel puede ejecutar una bandeja pequeña como trayer o stalonetray. Mientras tanto, abre Orlicat desde el menú de aplicaciones.</translation>
    </message>
    <message>
        <source>swaybar shows tray icons unless its bar block in sway&apos;s configuration says &quot;tray_output none&quot;: remove that line and reload sway; Orlicat&apos;s icon shows in the bar.</source>
        <translation>swaybar muestra iconos de bandeja salvo que el bloque bar de la configuración de sway diga &quot;tray_output none&quot;: quita esa línea y recarga sway; el icono de Orlicat aparece en la barra.</translation>
    </message>
    <message>
        <source>sway shows no bar now: add a bar block to sway&apos;s configuration and reload sway; swaybar shows Orlicat&apos;s icon in its tray. Until then, open Orlicat from the applications menu.</source>
        <translation>sway no muestra ninguna barra ahora: añade un bloque bar a la configuración de sway y recarga sway; swaybar muestra el icono de Orlicat en su bandeja. Mientras tanto, abre Orlicat desde el menú de aplicaciones.</translation>
    </message>
    <message>
        <source>This Wayland desktop has no system tray, and tray programs made for X11 such as trayer cannot run in it. Open Orlicat from the applications menu; its window shows every alert.</source>
        <translation>Este escritorio Wayland no tiene bandeja del sistema, y los programas de bandeja hechos para X11, como trayer, no pueden ejecutarse en él. Abre Orlicat desde el menú de aplicaciones; su ventana muestra todas las alertas.</translation>
    </message>
</context>
<context>
    <name>OnboardingView</name>
    <message>
        <source>Welcome to Orlicat</source>
        <translation>Te damos la bienvenida a Orlicat</translation>
    </message>
    <message>
        <source>A quiet watch over your computer. It shows what matters in plain words and only speaks up when something is wrong.</source>
        <translation>Una vigilancia discreta de tu ordenador. Muestra lo importante con palabras sencillas y solo avisa cuando algo va mal.</translation>
    </message>
    <message>
        <source>Internet</source>
        <translation>Internet</translation>
    </message>
    <message>
        <source>Checks your connection and tells you if your computer goes offline. Test how fast it responds whenever you like, or turn on automatic tests in Settings.</source>
        <translation>Comprueba tu conexión y te avisa si el ordenador se queda sin conexión. Prueba lo rápido que responde cuando quieras, o activa las pruebas automáticas en Configuración.</translation>
    </message>
    <message>
        <source>Processor</source>
        <translation>Procesador</translation>
    </message>
    <message>
        <source>Shows how busy the processor is and which app is working hardest, so you can tell why the fans spin or the computer feels slow.</source>
        <translation>Muestra lo ocupado que está el procesador y qué app trabaja más, para que sepas por qué giran los ventiladores o el ordenador va lento.</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memoria</translation>
    </message>
    <message>
        <source>Tracks how much memory apps are using. When it runs out, everything gets slower; Orlicat warns you before that happens.</source>
        <translation>Sigue cuánta memoria usan las apps. Cuando se agota, todo va más lento; Orlicat te avisa antes de que pase.</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>Keeps an eye on free space and disk activity. A nearly full disk is one of the most common reasons a computer slows down.</source>
        <translation>Vigila el espacio libre y la actividad del disco. Un disco casi lleno es una de las razones más comunes de que un ordenador vaya lento.</translation>
    </message>
    <message>
        <source>In the tray</source>
        <translation>En la bandeja</translation>
    </message>
    <message>
        <source>The icon stays neutral while all is well and changes color when something needs attention. Choose up to 3 indicators in Settings, and switch to Advanced mode for charts and details.</source>
        <translation>El icono se queda neutro mientras todo va bien y cambia de color cuando algo necesita atención. Elige hasta 3 indicadores en Configuración y cambia al modo Avanzado para ver gráficos y detalles.</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Ahora no</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Omitir</translation>
    </message>
    <message>
        <source>Enable notifications</source>
        <translation>Activar notificaciones</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>In this window</source>
        <translation>En esta ventana</translation>
    </message>
    <message>
        <source>Until a tray shows Orlicat, open it from the applications menu: this window tells the same, and its sidebar marks what needs attention.</source>
        <translation>Hasta que una bandeja muestre Orlicat, ábrelo desde el menú de aplicaciones: esta ventana dice lo mismo, y su barra lateral marca lo que necesita atención.</translation>
    </message>
</context>
<context>
    <name>Orlicat::AboutBox</name>
    <message>
        <source>Proprietary software. Qt %1 is used under the GNU LGPL version 3.</source>
        <translation>Software privativo. Qt %1 se usa bajo la GNU LGPL versión 3.</translation>
    </message>
</context>
<context>
    <name>Orlicat::AdvancedDashboard</name>
    <message>
        <source>Open System Monitor</source>
        <translation>Abrir el Monitor del sistema</translation>
    </message>
    <message>
        <source>Time range</source>
        <translation>Intervalo de tiempo</translation>
    </message>
    <message>
        <source>Every section is hidden. Choose what to show in Settings.</source>
        <translation>Todas las secciones están ocultas. Elige qué mostrar en Configuración.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
</context>
<context>
    <name>Orlicat::AdviceActionButton</name>
    <message>
        <source>Force quit…</source>
        <translation>Forzar salida…</translation>
    </message>
    <message>
        <source>Quit %1…</source>
        <translation>Salir de %1…</translation>
    </message>
    <message>
        <source>Don&apos;t show again for this drive</source>
        <translation>No volver a mostrar para esta unidad</translation>
    </message>
</context>
<context>
    <name>Orlicat::AlertEngine</name>
    <message>
        <source>Keep an eye on: %1.</source>
        <translation>Vigila: %1.</translation>
    </message>
    <message>
        <source>Needs attention: %1.</source>
        <translation>Requiere atención: %1.</translation>
    </message>
    <message>
        <source>Everything looks fine.</source>
        <translation>Todo parece estar bien.</translation>
    </message>
    <message>
        <source>Overloaded · %1</source>
        <translation>Sobrecargado · %1</translation>
    </message>
    <message>
        <source>Busy · %1</source>
        <translation>Ocupado · %1</translation>
    </message>
    <message>
        <source>Calm · %1</source>
        <translation>Tranquilo · %1</translation>
    </message>
    <message>
        <source>The processor is under heavy load</source>
        <translation>El procesador está muy cargado</translation>
    </message>
    <message>
        <source>CPU at %1. The system itself is using most of the processor (such as file indexing, system updates, or cooling protection).</source>
        <translation>CPU al %1. El propio sistema está usando la mayor parte del procesador (por ejemplo, indexación de archivos, actualizaciones del sistema o protección térmica).</translation>
    </message>
    <message>
        <source>The system itself is using most of the processor (such as file indexing, system updates, or cooling protection).</source>
        <translation>El propio sistema está usando la mayor parte del procesador (por ejemplo, indexación de archivos, actualizaciones del sistema o protección térmica).</translation>
    </message>
    <message>
        <source>This usually settles on its own. Open System Monitor if it stays high for a long time.</source>
        <translation>Esto suele resolverse solo. Abre el Monitor del sistema si sigue alto durante mucho tiempo.</translation>
    </message>
    <message>
        <source>CPU at %1. %2 is using the most.</source>
        <translation>CPU al %1. %2 es lo que más usa.</translation>
    </message>
    <message>
        <source>CPU at %1.</source>
        <translation>CPU al %1.</translation>
    </message>
    <message>
        <source>If you don&apos;t need %1 right now, closing it will help.</source>
        <translation>Si no necesitas %1 ahora, cerrarlo ayudará.</translation>
    </message>
    <message numerus="yes">
        <source>Restart recommended: your computer has been on for %n days and memory has been piling up.</source>
        <translation>
            <numerusform>Se recomienda reiniciar: tu ordenador lleva %n día encendido y la memoria se ha ido acumulando.</numerusform>
            <numerusform>Se recomienda reiniciar: tu ordenador lleva %n días encendido y la memoria se ha ido acumulando.</numerusform>
        </translation>
    </message>
    <message>
        <source>Closing %1 would free about %2.</source>
        <translation>Cerrar %1 liberaría unos %2.</translation>
    </message>
    <message>
        <source>Swap grew %1 in 30 minutes.</source>
        <translation>La swap creció %1 en 30 minutos.</translation>
    </message>
    <message>
        <source>Swap: %1 on disk.</source>
        <translation>Swap: %1 en disco.</translation>
    </message>
    <message>
        <source>%1 of %2 in use.</source>
        <translation>%1 de %2 en uso.</translation>
    </message>
    <message>
        <source>%1 is using the most.</source>
        <translation>%1 es lo que más usa.</translation>
    </message>
    <message>
        <source>At the limit · %1 free</source>
        <translation>Al límite · %1 libres</translation>
    </message>
    <message>
        <source>Getting tight · %1 free</source>
        <translation>Se está llenando · %1 libres</translation>
    </message>
    <message>
        <source>Memory is at its limit</source>
        <translation>La memoria está al límite</translation>
    </message>
    <message>
        <source>Swap on a nearly full disk · %1</source>
        <translation>Swap en un disco casi lleno · %1</translation>
    </message>
    <message>
        <source>Memory is spilling onto a nearly full disk</source>
        <translation>La memoria se está desbordando a un disco casi lleno</translation>
    </message>
    <message>
        <source>%1 of memory moved to disk, and the disk is running out of space. The system may run out of memory for apps.</source>
        <translation>%1 de memoria se movieron al disco, y el disco se está quedando sin espacio. El sistema podría quedarse sin memoria para las apps.</translation>
    </message>
    <message>
        <source>Rising fast · %1 free</source>
        <translation>Sube rápido · %1 libres</translation>
    </message>
    <message>
        <source>Memory is rising fast</source>
        <translation>La memoria sube rápido</translation>
    </message>
    <message>
        <source>+%1 in 5 minutes.</source>
        <translation>+%1 en 5 minutos.</translation>
    </message>
    <message>
        <source>Heavy swap · %1 on disk</source>
        <translation>Swap elevada · %1 en disco</translation>
    </message>
    <message>
        <source>Swap is very large</source>
        <translation>La swap es muy grande</translation>
    </message>
    <message>
        <source>%1 of memory moved to disk (%2 of RAM), %3 of it in 30 minutes.</source>
        <translation>%1 de memoria se movieron al disco (%2 de la RAM), %3 de ellos en 30 minutos.</translation>
    </message>
    <message>
        <source>%1 of memory moved to disk (%2 of RAM). Apps you switch back to may be slow.</source>
        <translation>%1 de memoria se movieron al disco (%2 de la RAM). Las apps a las que vuelvas pueden ir lentas.</translation>
    </message>
    <message>
        <source>Swap growing · +%1 in 30 min</source>
        <translation>Swap creciendo · +%1 en 30 min</translation>
    </message>
    <message>
        <source>Swap is growing fast</source>
        <translation>La swap crece rápido</translation>
    </message>
    <message>
        <source>%1 of memory moved to disk in 30 minutes, %2 in all.</source>
        <translation>%1 de memoria se movieron al disco en 30 minutos, %2 en total.</translation>
    </message>
    <message>
        <source>Comfortable · %1 free</source>
        <translation>Holgada · %1 libres</translation>
    </message>
    <message>
        <source>%1 is not responding.</source>
        <translation>%1 no responde.</translation>
    </message>
    <message>
        <source>“%1” is connected at USB 2 speed, the slowest in use today. If it&apos;s a fast drive, another cable, port, or hub can make it many times faster.</source>
        <translation>“%1” está conectado a velocidad USB 2, la más lenta en uso hoy. Si es una unidad rápida, otro cable, puerto o hub puede hacerla muchas veces más rápida.</translation>
    </message>
    <message>
        <source>“%1” uses a scaled resolution, which adds work for the graphics chip. Its “Default” resolution in Settings → Displays lightens the load.</source>
        <translation>“%1” usa una resolución escalada, lo que añade trabajo al chip gráfico. Su resolución “Predeterminada” en Configuración → Pantallas aligera la carga.</translation>
    </message>
    <message>
        <source>%1 external displays use scaled resolutions, which adds work for the graphics chip. Their “Default” resolution in Settings → Displays lightens the load.</source>
        <translation>%1 pantallas externas usan resoluciones escaladas, lo que añade trabajo al chip gráfico. Su resolución “Predeterminada” en Configuración → Pantallas aligera la carga.</translation>
    </message>
    <message>
        <source>The battery is draining about %1 times as fast as usual.</source>
        <translation>La batería se está agotando unas %1 veces más rápido de lo normal.</translation>
    </message>
    <message>
        <source>%1 is using the most energy right now.</source>
        <translation>%1 es lo que más energía usa ahora.</translation>
    </message>
    <message>
        <source>The computer is using about %1, more than the %2 charger can supply, so the battery covers the rest. A more powerful charger, or another cable, keeps up.</source>
        <translation>El ordenador está usando unos %1, más de lo que el cargador de %2 puede dar, así que la batería cubre el resto. Un cargador más potente, u otro cable, da abasto.</translation>
    </message>
    <message>
        <source>The charge went from %1 to %2 in the last %3 minutes with the %4 charger plugged in: it can&apos;t keep up with what the computer is using. Try a more powerful charger or another cable.</source>
        <translation>La carga pasó de %1 a %2 en los últimos %3 minutos con el cargador de %4 conectado: no da abasto con lo que usa el ordenador. Prueba un cargador más potente u otro cable.</translation>
    </message>
    <message>
        <source>The charge went from %1 to %2 in the last %3 minutes with the charger plugged in: it can&apos;t keep up with what the computer is using. Try a more powerful charger or another cable.</source>
        <translation>La carga pasó de %1 a %2 en los últimos %3 minutos con el cargador conectado: no da abasto con lo que usa el ordenador. Prueba un cargador más potente u otro cable.</translation>
    </message>
    <message>
        <source>This battery now holds about %1 of its original charge, so it runs for less time.</source>
        <translation>Esta batería guarda ahora cerca del %1 de su carga original, así que dura menos.</translation>
    </message>
    <message>
        <source>This battery has been through %1 charge cycles, more than the %2 it was designed for.</source>
        <translation>Esta batería ha pasado por %1 ciclos de carga, más que los %2 para los que se diseñó.</translation>
    </message>
    <message>
        <source>%1 is at %2. Charge it soon.</source>
        <translation>%1 está al %2. Cárgalo pronto.</translation>
    </message>
    <message>
        <source>%1 is at %2, and %3 more accessories are low. Charge them soon.</source>
        <translation>%1 está al %2, y otros %3 accesorios tienen poca carga. Cárgalos pronto.</translation>
    </message>
    <message>
        <source>The battery is warm (%1). The system may slow charging to protect it.</source>
        <translation>La batería está caliente (%1). El sistema puede cargar más despacio para protegerla.</translation>
    </message>
    <message>
        <source>On power, losing charge · %1</source>
        <translation>Enchufado, perdiendo carga · %1</translation>
    </message>
    <message>
        <source>Charging · %1</source>
        <translation>Cargando · %1</translation>
    </message>
    <message>
        <source>On power · %1</source>
        <translation>Enchufado · %1</translation>
    </message>
    <message>
        <source>On battery · %1</source>
        <translation>Con batería · %1</translation>
    </message>
    <message>
        <source>%1 · %2 left</source>
        <translation>%1 · quedan %2</translation>
    </message>
    <message>
        <source>Power Saver</source>
        <translation>Ahorro de energía</translation>
    </message>
    <message>
        <source>Closing %1 can extend battery life.</source>
        <translation>Cerrar %1 puede alargar la batería.</translation>
    </message>
    <message>
        <source>Battery is low</source>
        <translation>Batería baja</translation>
    </message>
    <message>
        <source>%1 remaining. Plug in soon.</source>
        <translation>Queda un %1. Enchúfalo pronto.</translation>
    </message>
    <message>
        <source>Hotspot · %1 used, over your limit</source>
        <translation>Punto de acceso · %1 usados, por encima de tu límite</translation>
    </message>
    <message>
        <source>Low Data Mode · %1 used, over your limit</source>
        <translation>Modo de datos reducidos · %1 usados, por encima de tu límite</translation>
    </message>
    <message>
        <source>Data limit for this connection passed</source>
        <translation>Límite de datos de esta conexión superado</translation>
    </message>
    <message>
        <source>%1 used on this connection since %2 (limit %3).</source>
        <translation>%1 usados en esta conexión desde las %2 (límite %3).</translation>
    </message>
    <message>
        <source>Heavy data use · %1 today</source>
        <translation>Uso intenso de datos · %1 hoy</translation>
    </message>
    <message>
        <source>Data usage is high today</source>
        <translation>El uso de datos es alto hoy</translation>
    </message>
    <message>
        <source>%1 used today (limit %2).</source>
        <translation>%1 usados hoy (límite %2).</translation>
    </message>
    <message>
        <source>Open the Disk page and use Space by folder to see what takes up the most room.</source>
        <translation>Abre la página Disco y usa Espacio por carpeta para ver qué ocupa más.</translation>
    </message>
    <message>
        <source>The system also holds %1 of temporary space it can reclaim when needed.</source>
        <translation>El sistema también guarda %1 de espacio temporal que puede liberar cuando haga falta.</translation>
    </message>
    <message>
        <source>Almost full · %1 free</source>
        <translation>Casi lleno · %1 libres</translation>
    </message>
    <message>
        <source>Getting full · %1 free</source>
        <translation>Llenándose · %1 libres</translation>
    </message>
    <message>
        <source>Filling up · %1 free</source>
        <translation>Llenándose rápido · %1 libres</translation>
    </message>
    <message>
        <source>Disk is filling up</source>
        <translation>El disco se está llenando</translation>
    </message>
    <message>
        <source>At this pace, under 5% free in about %1 on %2.</source>
        <translation>A este ritmo, menos del 5% libre en unos %1 en %2.</translation>
    </message>
    <message>
        <source>Plenty of space · %1 free</source>
        <translation>Espacio de sobra · %1 libres</translation>
    </message>
    <message>
        <source>Disk is almost full</source>
        <translation>El disco está casi lleno</translation>
    </message>
    <message>
        <source>Only %1 free (%2) on %3.</source>
        <translation>Solo %1 libres (%2) en %3.</translation>
    </message>
    <message>
        <source>“%1” is almost full · %2 free</source>
        <translation>“%1” está casi lleno · %2 libres</translation>
    </message>
    <message>
        <source>%1 external disks are almost full</source>
        <translation>%1 discos externos están casi llenos</translation>
    </message>
    <message>
        <source>An external disk is almost full</source>
        <translation>Un disco externo está casi lleno</translation>
    </message>
    <message>
        <source>Make room on it before copying more. To stop these warnings, turn off external disk alerts in Settings → Alert thresholds.</source>
        <translation>Haz sitio en él antes de copiar más. Para dejar de ver estos avisos, desactiva los avisos de discos externos en Configuración → Umbrales de aviso.</translation>
    </message>
    <message>
        <source>Drive problem · back up your files</source>
        <translation>Problema en la unidad · haz copia de tus archivos</translation>
    </message>
    <message>
        <source>Your computer&apos;s SSD reported a problem</source>
        <translation>El SSD del ordenador ha informado de un problema</translation>
    </message>
    <message>
        <source>Your computer&apos;s SSD reported a hardware warning. Back up your files right away.</source>
        <translation>El SSD del ordenador ha dado un aviso de hardware. Haz una copia de tus archivos ya mismo.</translation>
    </message>
    <message>
        <source>Back up your files right away, then have the drive checked.</source>
        <translation>Haz una copia de tus archivos ya mismo y después haz revisar la unidad.</translation>
    </message>
    <message>
        <source>Your SSD has used %1% of its rated lifespan. Keep your backups up to date.</source>
        <translation>Tu SSD ha usado el %1% de su vida útil estimada. Mantén tus copias al día.</translation>
    </message>
    <message>
        <source>Hardware warning · back up your files right away</source>
        <translation>Aviso de hardware · haz copia de tus archivos ya</translation>
    </message>
    <message>
        <source>Hardware warning</source>
        <translation>Aviso de hardware</translation>
    </message>
    <message>
        <source>Healthy · %1% of estimated lifespan used · %2 written</source>
        <translation>En buen estado · %1% de la vida útil estimada usada · %2 escritos</translation>
    </message>
    <message>
        <source>Healthy · %1% used</source>
        <translation>En buen estado · %1% usado</translation>
    </message>
    <message>
        <source>Showing wear · %1% of estimated lifespan used · %2 written</source>
        <translation>Con desgaste · %1% de la vida útil estimada usada · %2 escritos</translation>
    </message>
    <message>
        <source>Showing wear · %1% used</source>
        <translation>Con desgaste · %1% usado</translation>
    </message>
    <message>
        <source>The graphics chip is under heavy load</source>
        <translation>El chip gráfico está muy cargado</translation>
    </message>
    <message>
        <source>GPU at %1.</source>
        <translation>GPU al %1.</translation>
    </message>
    <message>
        <source>CPU %1</source>
        <translation>CPU %1</translation>
    </message>
    <message>
        <source>Over your limit</source>
        <translation>Por encima de tu límite</translation>
    </message>
    <message>
        <source>GPU %1</source>
        <translation>GPU %1</translation>
    </message>
    <message>
        <source>CPU at %1. Your limit is %2.</source>
        <translation>CPU a %1. Tu límite es %2.</translation>
    </message>
    <message>
        <source>The system is slowing the computer down to cool it.</source>
        <translation>El sistema está ralentizando el ordenador para enfriarlo.</translation>
    </message>
    <message>
        <source>Your computer is running hot</source>
        <translation>El ordenador se está calentando</translation>
    </message>
    <message>
        <source>%1 is using the most processor.</source>
        <translation>%1 es lo que más procesador usa.</translation>
    </message>
    <message>
        <source>Closing or pausing %1 should help cool the computer down. Keep vents clear.</source>
        <translation>Cerrar o pausar %1 debería ayudar a enfriar el ordenador. Mantén despejadas las rejillas.</translation>
    </message>
    <message>
        <source>Pause heavy tasks for a moment and keep the computer&apos;s vents clear.</source>
        <translation>Pausa las tareas pesadas un momento y mantén despejadas las rejillas del ordenador.</translation>
    </message>
    <message>
        <source>%1 used %2.</source>
        <translation>%1 ha usado %2.</translation>
    </message>
    <message>
        <source>If you don&apos;t need %1 right now, pausing or closing it will save data.</source>
        <translation>Si ahora no necesitas %1, pausarlo o cerrarlo ahorrará datos.</translation>
    </message>
    <message>
        <source>Right now, %1 is using the most (%2).</source>
        <translation>Ahora mismo, %1 es lo que más usa (%2).</translation>
    </message>
    <message>
        <source>VPN disconnected</source>
        <translation>VPN desconectada</translation>
    </message>
    <message>
        <source>Your VPN disconnected while the computer stayed online.</source>
        <translation>Tu VPN se desconectó mientras el ordenador seguía conectado.</translation>
    </message>
    <message>
        <source>Connect the VPN in Settings → Network, or in the VPN&apos;s own app.</source>
        <translation>Conecta la VPN en Configuración → Red, o en la propia app de la VPN.</translation>
    </message>
    <message>
        <source>The Wi-Fi signal is weak, which is the likely cause. Move closer to the router, or use a cable.</source>
        <translation>La señal Wi-Fi es débil, que es la causa probable. Acércate al router o usa un cable.</translation>
    </message>
    <message>
        <source>No response, probably the weak Wi-Fi</source>
        <translation>Sin respuesta, probablemente por el Wi-Fi débil</translation>
    </message>
    <message>
        <source>Connected, but nothing gets through</source>
        <translation>Conectado, pero no pasa nada</translation>
    </message>
    <message>
        <source>Your router isn&apos;t responding</source>
        <translation>Tu router no responde</translation>
    </message>
    <message>
        <source>Router fine, internet not responding</source>
        <translation>Router bien, internet sin respuesta</translation>
    </message>
    <message>
        <source>Internet isn&apos;t responding</source>
        <translation>Internet no responde</translation>
    </message>
    <message>
        <source>Connected to the network, but %1 isn&apos;t answering.</source>
        <translation>Conectado a la red, pero %1 no responde.</translation>
    </message>
    <message>
        <source>Connected to the network, but no ping reaches %1.</source>
        <translation>Conectado a la red, pero ningún ping llega a %1.</translation>
    </message>
    <message>
        <source>Connected · not measured</source>
        <translation>Conectado · sin medir</translation>
    </message>
    <message>
        <source>Connected · measuring</source>
        <translation>Conectado · midiendo</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Conexión</translation>
    </message>
    <message>
        <source>Connected. Press &quot;Test now&quot; to measure latency.</source>
        <translation>Conectado. Pulsa &quot;Probar ahora&quot; para medir la latencia.</translation>
    </message>
    <message>
        <source>The system isn&apos;t letting Orlicat reach %1. Check this computer&apos;s firewall rules (nftables, ufw or firewalld) for outgoing connections to your local network.</source>
        <translation>El sistema no deja que Orlicat llegue a %1. Revisa las reglas del cortafuegos de este equipo (nftables, ufw o firewalld) para las conexiones salientes a tu red local.</translation>
    </message>
    <message>
        <source>Response time is %1 (limit %2 ms).</source>
        <translation>El tiempo de respuesta es %1 (límite %2 ms).</translation>
    </message>
    <message>
        <source>Stable · %1</source>
        <translation>Estable · %1</translation>
    </message>
    <message>
        <source>Internet is slow</source>
        <translation>Internet va lenta</translation>
    </message>
    <message>
        <source>Very slow, probably the weak Wi-Fi · %1</source>
        <translation>Muy lenta, probablemente por el Wi-Fi débil · %1</translation>
    </message>
    <message>
        <source>Slow, probably the weak Wi-Fi · %1</source>
        <translation>Lenta, probablemente por el Wi-Fi débil · %1</translation>
    </message>
    <message>
        <source>Very slow on your network · %1</source>
        <translation>Muy lenta en tu red · %1</translation>
    </message>
    <message>
        <source>Slow on your network · %1</source>
        <translation>Lenta en tu red · %1</translation>
    </message>
    <message>
        <source>Very slow beyond your router · %1</source>
        <translation>Muy lenta más allá de tu router · %1</translation>
    </message>
    <message>
        <source>Slow beyond your router · %1</source>
        <translation>Lenta más allá de tu router · %1</translation>
    </message>
    <message>
        <source>Very slow · %1</source>
        <translation>Muy lenta · %1</translation>
    </message>
    <message>
        <source>Slow · %1</source>
        <translation>Lenta · %1</translation>
    </message>
    <message>
        <source>The connection is losing packets (%1%).</source>
        <translation>La conexión está perdiendo paquetes (%1%).</translation>
    </message>
    <message>
        <source>To find out whether the router is the cause, allow pings: the system setting net.ipv4.ping_group_range must include your group, as it does on most desktop systems.</source>
        <translation>Para saber si el router es la causa, permite los pings: el ajuste del sistema net.ipv4.ping_group_range debe incluir tu grupo, como ocurre en la mayoría de los sistemas de escritorio.</translation>
    </message>
    <message>
        <source>Your router answers normally, so the problem is beyond it: your provider or the VPN. Turn the VPN off to compare.</source>
        <translation>Tu router responde con normalidad, así que el problema está más allá: tu proveedor o la VPN. Desactiva la VPN para comparar.</translation>
    </message>
    <message>
        <source>Your router answers normally, so the problem is beyond it, with your internet provider. Restarting the modem may help; if it continues, contact the provider.</source>
        <translation>Tu router responde con normalidad, así que el problema está más allá, en tu proveedor de internet. Reiniciar el módem puede ayudar; si sigue, contacta con el proveedor.</translation>
    </message>
    <message>
        <source>Your router stopped answering. Check the Wi-Fi or the cable, and restart the router if it continues.</source>
        <translation>Tu router ha dejado de responder. Revisa el Wi-Fi o el cable y reinicia el router si sigue así.</translation>
    </message>
    <message>
        <source>The trouble starts between your computer and the router. Move closer to the router or check the cable; restarting the router may help.</source>
        <translation>El problema empieza entre el ordenador y el router. Acércate al router o revisa el cable; reiniciar el router puede ayudar.</translation>
    </message>
    <message>
        <source>Automatic tests are paused because Low Data Mode is on for this network. &quot;Test now&quot; still works.</source>
        <translation>Las pruebas automáticas están en pausa porque el modo de datos reducidos está activo en esta red. &quot;Probar ahora&quot; sigue funcionando.</translation>
    </message>
    <message>
        <source>Automatic tests are paused while you&apos;re on a hotspot, to save its data. &quot;Test now&quot; still works.</source>
        <translation>Las pruebas automáticas se pausan mientras usas un punto de acceso, para ahorrar sus datos. &quot;Probar ahora&quot; sigue funcionando.</translation>
    </message>
    <message>
        <source>The Wi-Fi signal is weak here. Moving closer to the router should make the connection faster and steadier.</source>
        <translation>La señal Wi-Fi es débil aquí. Acercarte al router debería hacer la conexión más rápida y estable.</translation>
    </message>
    <message>
        <source>The system is blocking Orlicat</source>
        <translation>El sistema está bloqueando Orlicat</translation>
    </message>
    <message>
        <source>Orlicat can&apos;t check the internet</source>
        <translation>Orlicat no puede comprobar internet</translation>
    </message>
    <message>
        <source>Other apps may still be online. Check whether a firewall rule or a security policy on this computer is blocking Orlicat.</source>
        <translation>Otras apps pueden seguir conectadas. Comprueba si una regla del cortafuegos o una política de seguridad de este equipo está bloqueando Orlicat.</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Sin conexión</translation>
    </message>
    <message>
        <source>Internet is down</source>
        <translation>Internet no funciona</translation>
    </message>
    <message>
        <source>Your computer has no network connection.</source>
        <translation>El ordenador no tiene conexión de red.</translation>
    </message>
    <message>
        <source>No connection · VPN is off</source>
        <translation>Sin conexión · VPN desactivada</translation>
    </message>
    <message>
        <source>This computer only goes online through a VPN, and the VPN is off.</source>
        <translation>Este ordenador solo se conecta a través de una VPN, y la VPN está desactivada.</translation>
    </message>
    <message>
        <source>The system isn&apos;t letting Orlicat use the local network, so it can&apos;t tell whether the internet is working.</source>
        <translation>El sistema no deja que Orlicat use la red local, así que no puede saber si internet funciona.</translation>
    </message>
    <message>
        <source>Check this computer&apos;s firewall rules (nftables, ufw or firewalld) for outgoing connections to your local network.</source>
        <translation>Revisa las reglas del cortafuegos de este equipo (nftables, ufw o firewalld) para las conexiones salientes a tu red local.</translation>
    </message>
    <message>
        <source>The system isn&apos;t letting Orlicat use Wi-Fi, so it can&apos;t tell whether the internet is working.</source>
        <translation>El sistema no deja que Orlicat use el Wi-Fi, así que no puede saber si internet funciona.</translation>
    </message>
    <message>
        <source>The system isn&apos;t letting Orlicat use cellular data, so it can&apos;t tell whether the internet is working.</source>
        <translation>El sistema no deja que Orlicat use datos móviles, así que no puede saber si internet funciona.</translation>
    </message>
    <message>
        <source>No connection · Wi-Fi is off</source>
        <translation>Sin conexión · Wi-Fi desactivado</translation>
    </message>
    <message>
        <source>Wi-Fi is turned off, and no cable is connected.</source>
        <translation>El Wi-Fi está desactivado y no hay ningún cable conectado.</translation>
    </message>
    <message>
        <source>Turn Wi-Fi on from the panel or in Settings → Wi-Fi, or plug in a network cable.</source>
        <translation>Activa el Wi-Fi desde el panel o en Configuración → Wi-Fi, o conecta un cable de red.</translation>
    </message>
    <message>
        <source>Connected, but websites may not open</source>
        <translation>Conectado, pero puede que las webs no abran</translation>
    </message>
    <message>
        <source>Websites aren&apos;t opening</source>
        <translation>Las webs no abren</translation>
    </message>
    <message>
        <source>The internet answers, but website names aren&apos;t being looked up: the DNS server isn&apos;t responding.</source>
        <translation>Internet responde, pero no se resuelven los nombres de las webs: el servidor DNS no responde.</translation>
    </message>
    <message>
        <source>The internet answers, but website names aren&apos;t being looked up: the DNS server answers every lookup with an error or &quot;no such name&quot;.</source>
        <translation>Internet responde, pero no se resuelven los nombres de las webs: el servidor DNS responde a cada consulta con un error o &quot;el nombre no existe&quot;.</translation>
    </message>
    <message>
        <source>Restart the router, or choose another DNS server in Settings → Network.</source>
        <translation>Reinicia el router o elige otro servidor DNS en Configuración → Red.</translation>
    </message>
    <message>
        <source>Slow to find websites · DNS %1</source>
        <translation>Lento al buscar webs · DNS %1</translation>
    </message>
    <message>
        <source>Websites are slow to open</source>
        <translation>Las webs tardan en abrir</translation>
    </message>
    <message>
        <source>The internet answers, but looking up a website name is taking %1.</source>
        <translation>Internet responde, pero buscar el nombre de una web está tardando %1.</translation>
    </message>
    <message>
        <source>Pages wait for this lookup (DNS) before they start loading. Another DNS server, in Settings → Network, may be faster.</source>
        <translation>Las páginas esperan a esta búsqueda (DNS) antes de empezar a cargar. Otro servidor DNS, en Configuración → Red, puede ser más rápido.</translation>
    </message>
    <message>
        <source>Connection keeps dropping</source>
        <translation>La conexión se corta una y otra vez</translation>
    </message>
    <message numerus="yes">
        <source>The connection dropped %n times, each time for a few seconds.</source>
        <translation>
            <numerusform>La conexión se cortó %n vez, cada vez durante unos segundos.</numerusform>
            <numerusform>La conexión se cortó %n veces, cada vez durante unos segundos.</numerusform>
        </translation>
    </message>
    <message>
        <source>Calls and downloads break at every drop. Check the cable or the Wi-Fi signal, and restart the router if it continues.</source>
        <translation>Las llamadas y las descargas se interrumpen en cada corte. Revisa el cable o la señal Wi-Fi y reinicia el router si continúa.</translation>
    </message>
    <message>
        <source>Internet keeps dropping</source>
        <translation>Internet se corta una y otra vez</translation>
    </message>
</context>
<context>
    <name>Orlicat::AlertShortcutRows</name>
    <message>
        <source>Run a script on critical alerts</source>
        <translation>Ejecutar un script en alertas críticas</translation>
    </message>
</context>
<context>
    <name>Orlicat::Application</name>
    <message>
        <source>Settings can&apos;t be saved</source>
        <translation>No se puede guardar la configuración</translation>
    </message>
    <message>
        <source>Orlicat keeps your changes and saves them as soon as it can (%1).</source>
        <extracomment>%1 is the system&apos;s reason, such as &quot;No space left on device&quot;.</extracomment>
        <translation>Orlicat conserva tus cambios y los guarda en cuanto pueda (%1).</translation>
    </message>
    <message>
        <source>Orlicat can&apos;t write to its data folder</source>
        <translation>Orlicat no puede escribir en su carpeta de datos</translation>
    </message>
    <message>
        <source>The desktop widget isn&apos;t updated until the folder can be written (%1).</source>
        <extracomment>%1 is the system&apos;s reason.</extracomment>
        <translation>El widget del escritorio no se actualiza hasta que se pueda escribir en la carpeta (%1).</translation>
    </message>
</context>
<context>
    <name>Orlicat::CPUTemperatureLimitRows</name>
    <message>
        <source>CPU temperature</source>
        <translation>Temperatura de la CPU</translation>
    </message>
    <message>
        <source>Off by default: a computer running hot under heavy work is normal, and the system already protects it by slowing down when needed. Set a limit only if you want to be told anyway.</source>
        <translation>Desactivado por defecto: que un ordenador se caliente con trabajo pesado es normal, y el sistema ya lo protege ralentizándolo cuando hace falta. Pon un límite solo si quieres que te avisen de todos modos.</translation>
    </message>
</context>
<context>
    <name>Orlicat::ContextMenu</name>
    <message>
        <source>Open Orlicat</source>
        <translation>Abrir Orlicat</translation>
    </message>
    <message>
        <source>Open Window</source>
        <translation>Abrir ventana</translation>
    </message>
    <message>
        <source>Quit Orlicat</source>
        <translation>Salir de Orlicat</translation>
    </message>
</context>
<context>
    <name>Orlicat::EmptyChart</name>
    <message>
        <source>Collecting data</source>
        <translation>Recopilando datos</translation>
    </message>
    <message>
        <source>The chart fills in as Orlicat records this metric.</source>
        <translation>El gráfico se completa a medida que Orlicat registra esta métrica.</translation>
    </message>
</context>
<context>
    <name>Orlicat::EventsEmptyState</name>
    <message>
        <source>Show all</source>
        <translation>Mostrar todo</translation>
    </message>
    <message>
        <source>No events match these filters</source>
        <translation>Ningún evento coincide con estos filtros</translation>
    </message>
    <message>
        <source>No problems recorded</source>
        <translation>No hay problemas registrados</translation>
    </message>
    <message>
        <source>Choose another area or level in the toolbar.</source>
        <translation>Elige otra área u otro nivel en la barra de herramientas.</translation>
    </message>
    <message>
        <source>When something stays over a limit, it shows up here: what happened, when, and for how long.</source>
        <translation>Cuando algo se mantiene por encima de un límite, aparece aquí: qué pasó, cuándo y durante cuánto tiempo.</translation>
    </message>
</context>
<context>
    <name>Orlicat::EventsSection</name>
    <message>
        <source>Show all</source>
        <translation>Mostrar todo</translation>
    </message>
    <message>
        <source>No problems recorded</source>
        <translation>No hay problemas registrados</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Eventos</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Últimos 7 días</translation>
    </message>
</context>
<context>
    <name>Orlicat::FolderScanner</name>
    <message>
        <source>Analyze</source>
        <translation>Analizar</translation>
    </message>
    <message>
        <source>Choose a folder to see what takes up the most space. Orlicat only reads sizes. Nothing changes unless you choose Move to Trash, and you can put the item back from the Trash.</source>
        <translation>Elige una carpeta para ver qué ocupa más espacio. Orlicat solo lee tamaños. No cambia nada a menos que elijas Mover a la Papelera, y puedes recuperar el elemento desde la Papelera.</translation>
    </message>
</context>
<context>
    <name>Orlicat::Heartbeat</name>
    <message>
        <source>Your summary of the last 7 days is ready. Open Orlicat to see it.</source>
        <translation>Tu resumen de los últimos 7 días está listo. Abre Orlicat para verlo.</translation>
    </message>
    <message>
        <source>Internet</source>
        <translation>Internet</translation>
    </message>
    <message>
        <source>Processor</source>
        <translation>Procesador</translation>
    </message>
    <message>
        <source>%1 free</source>
        <extracomment>Free memory in the desktop widget, e.g. &quot;3.2 GB free&quot;</extracomment>
        <translation>%1 libres</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memoria</translation>
    </message>
</context>
<context>
    <name>Orlicat::HotkeyRows</name>
    <message>
        <source>Click, then press the shortcut. Esc cancels and Delete removes it.</source>
        <translation>Haz clic y pulsa el atajo. Esc cancela y Suprimir lo elimina.</translation>
    </message>
    <message>
        <source>Open Orlicat with a keyboard shortcut</source>
        <translation>Abrir Orlicat con un atajo de teclado</translation>
    </message>
    <message>
        <source>Remove shortcut</source>
        <translation>Eliminar atajo</translation>
    </message>
    <message>
        <source>Type shortcut…</source>
        <translation>Pulsa el atajo…</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
    </message>
</context>
<context>
    <name>Orlicat::MoreMenu</name>
    <message>
        <source>More</source>
        <translation>Más</translation>
    </message>
</context>
<context>
    <name>Orlicat::MutedDrivesRow</name>
    <message>
        <source>Show tips again for muted drives</source>
        <translation>Volver a mostrar los consejos de las unidades silenciadas</translation>
    </message>
</context>
<context>
    <name>Orlicat::NoTrayBanner</name>
    <message>
        <source>No tray shows Orlicat&apos;s icon</source>
        <translation>Ninguna bandeja muestra el icono de Orlicat</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Descartar</translation>
    </message>
</context>
<context>
    <name>Orlicat::NotificationManager</name>
    <message>
        <source>%1: back to normal</source>
        <translation>%1: de nuevo normal</translation>
    </message>
    <message>
        <source>Still happening: %1</source>
        <translation>Sigue ocurriendo: %1</translation>
    </message>
    <message>
        <source>Show in Orlicat</source>
        <translation>Mostrar en Orlicat</translation>
    </message>
    <message>
        <source>Mute for 1 hour</source>
        <translation>Silenciar durante 1 hora</translation>
    </message>
    <message>
        <source>Open System Monitor</source>
        <translation>Abrir el Monitor del sistema</translation>
    </message>
    <message>
        <source>Weekly summary</source>
        <translation>Resumen semanal</translation>
    </message>
</context>
<context>
    <name>Orlicat::PingTargetEditor</name>
    <message>
        <source>Add target</source>
        <translation>Añadir destino</translation>
    </message>
    <message>
        <source>Ping target</source>
        <translation>Destino de ping</translation>
    </message>
    <message>
        <source>Remove target</source>
        <translation>Quitar destino</translation>
    </message>
</context>
<context>
    <name>Orlicat::PopoverHeader</name>
    <message>
        <source>Open Window</source>
        <translation>Abrir ventana</translation>
    </message>
</context>
<context>
    <name>Orlicat::PopoverPages</name>
    <message>
        <source>Settings…</source>
        <translation>Configuración…</translation>
    </message>
</context>
<context>
    <name>Orlicat::PopoverWindow</name>
    <message>
        <source>Orlicat status</source>
        <translation>Estado de Orlicat</translation>
    </message>
</context>
<context>
    <name>Orlicat::PreferencesFooter</name>
    <message>
        <source>Settings can&apos;t be saved</source>
        <extracomment>Shown at the bottom of the settings while the settings file cannot be written.</extracomment>
        <translation>No se puede guardar la configuración</translation>
    </message>
    <message>
        <source>Restore defaults</source>
        <translation>Restaurar valores predeterminados</translation>
    </message>
    <message>
        <source>Restore all settings?</source>
        <translation>¿Restaurar toda la configuración?</translation>
    </message>
    <message>
        <source>Your settings and custom profiles go back to the defaults. This can&apos;t be undone.</source>
        <translation>Tu configuración y tus perfiles personalizados vuelven a los valores predeterminados. No se puede deshacer.</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
</context>
<context>
    <name>Orlicat::PreferencesForm</name>
    <message>
        <source>Restore defaults</source>
        <translation>Restaurar valores predeterminados</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modo</translation>
    </message>
    <message>
        <source>Show trends in Simple mode</source>
        <translation>Mostrar tendencias en el modo Simple</translation>
    </message>
    <message>
        <source>Only show when there&apos;s a problem</source>
        <translation>Mostrar solo cuando haya un problema</translation>
    </message>
    <message>
        <source>Show only the indicator for what is wrong</source>
        <translation>Mostrar solo el indicador de lo que va mal</translation>
    </message>
    <message>
        <source>Show a symbol for VPN or hotspot</source>
        <translation>Mostrar un símbolo para VPN o punto de acceso</translation>
    </message>
    <message>
        <source>Warn when something goes wrong</source>
        <translation>Avisar cuando algo vaya mal</translation>
    </message>
    <message>
        <source>Only for critical problems</source>
        <translation>Solo para problemas críticos</translation>
    </message>
    <message>
        <source>Notify only if it lasts</source>
        <translation>Notificar solo si dura</translation>
    </message>
    <message>
        <source>Remind me while the problem continues</source>
        <translation>Recordármelo mientras el problema continúe</translation>
    </message>
    <message>
        <source>Remind every</source>
        <translation>Recordar cada</translation>
    </message>
    <message>
        <source>Also tell me when it&apos;s back to normal</source>
        <translation>Avisarme también cuando vuelva a la normalidad</translation>
    </message>
    <message>
        <source>While Do Not Disturb is on, the desktop may hold Orlicat&apos;s notifications back, critical problems included. The tray icon still shows them.</source>
        <translation>Con No molestar activado, el escritorio puede retener las notificaciones de Orlicat, incluidos los problemas críticos. El icono de la bandeja los sigue mostrando.</translation>
    </message>
    <message>
        <source>Quiet hours</source>
        <translation>Horas de silencio</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Desde</translation>
    </message>
    <message>
        <source>Until</source>
        <translation>Hasta</translation>
    </message>
    <message>
        <source>During quiet hours and while muted, nothing is delivered, critical problems included. The tray icon still shows them, and you&apos;re told when the quiet ends if the problem is still there.</source>
        <translation>Durante las horas de silencio y mientras está silenciado no se entrega nada, incluidos los problemas críticos. El icono de la bandeja los sigue mostrando y se te avisa cuando termina el silencio si el problema sigue ahí.</translation>
    </message>
    <message>
        <source>Weekly summary notification</source>
        <translation>Notificación de resumen semanal</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Día</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Once a week, a notification with the summary of your last 7 days. If that time falls in quiet hours or while muted, it waits for them to end.</source>
        <translation>Una vez a la semana, una notificación con el resumen de tus últimos 7 días. Si esa hora cae en horas de silencio o mientras está silenciado, espera a que terminen.</translation>
    </message>
    <message>
        <source>Check latency</source>
        <translation>Comprobar latencia</translation>
    </message>
    <message>
        <source>Orlicat only sends pings when you press &quot;Test now&quot; in the Network page or in the popover.</source>
        <translation>Orlicat solo envía pings cuando pulsas &quot;Probar ahora&quot; en la página Red o en el panel.</translation>
    </message>
    <message>
        <source>Pause automatic tests on a hotspot or a metered connection</source>
        <translation>Pausar las pruebas automáticas en un punto de acceso o una conexión medida</translation>
    </message>
    <message>
        <source>Show the Wi-Fi network name</source>
        <translation>Mostrar el nombre de la red Wi-Fi</translation>
    </message>
    <message>
        <source>Show the public IP address</source>
        <translation>Mostrar la dirección IP pública</translation>
    </message>
    <message>
        <source>Speed test service</source>
        <translation>Servicio de prueba de velocidad</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>Intervalo</translation>
    </message>
    <message>
        <source>Detect unresponsive apps</source>
        <translation>Detectar apps que no responden</translation>
    </message>
    <message>
        <source>Data per day</source>
        <translation>Datos por día</translation>
    </message>
    <message>
        <source>Data per hotspot session</source>
        <translation>Datos por sesión de punto de acceso</translation>
    </message>
    <message>
        <source>Warn about external disks that are almost full</source>
        <translation>Avisar de discos externos casi llenos</translation>
    </message>
    <message>
        <source>Battery health and charger tips</source>
        <translation>Consejos sobre salud de la batería y cargador</translation>
    </message>
    <message>
        <source>Tips about slow drive connections and scaled displays</source>
        <translation>Consejos sobre conexiones lentas de unidades y pantallas escaladas</translation>
    </message>
    <message>
        <source>Warn when the VPN disconnects</source>
        <translation>Avisar cuando la VPN se desconecte</translation>
    </message>
    <message>
        <source>Warns when a VPN that was connected stops while your computer stays online. Quick reconnections are ignored, and the warning clears on its own after 15 minutes.</source>
        <translation>Avisa cuando una VPN que estaba conectada se detiene mientras tu ordenador sigue en línea. Las reconexiones rápidas se ignoran y el aviso desaparece solo tras 15 minutos.</translation>
    </message>
    <message>
        <source>Keep data for</source>
        <translation>Guardar datos durante</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Mostrar en Archivos</translation>
    </message>
    <message>
        <source>Delete history…</source>
        <translation>Eliminar historial…</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>Exportar CSV…</translation>
    </message>
    <message>
        <source>Export events…</source>
        <translation>Exportar eventos…</translation>
    </message>
    <message>
        <source>Delete all history?</source>
        <translation>¿Eliminar todo el historial?</translation>
    </message>
    <message>
        <source>Charts for 24h and 7d, the events log, the weekly summary and the speed test results will start over. This can&apos;t be undone.</source>
        <translation>Los gráficos de 24h y 7d, el registro de eventos, el resumen semanal y los resultados de las pruebas de velocidad empezarán de cero. No se puede deshacer.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Restart Orlicat to apply the language.</source>
        <translation>Reinicia Orlicat para aplicar el idioma.</translation>
    </message>
    <message>
        <source>Restart now</source>
        <translation>Reiniciar ahora</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>Abrir al iniciar sesión</translation>
    </message>
    <message>
        <source>Unmount external drives when the computer sleeps</source>
        <translation>Desmontar unidades externas cuando el ordenador se suspenda</translation>
    </message>
    <message>
        <source>Couldn&apos;t change: %1</source>
        <translation>No se pudo cambiar: %1</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Buscar actualizaciones automáticamente</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Buscar actualizaciones…</translation>
    </message>
    <message>
        <source>Check now</source>
        <translation>Comprobar ahora</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Política de privacidad</translation>
    </message>
    <message>
        <source>Speed test privacy (M-Lab)</source>
        <translation>Privacidad de la prueba de velocidad (M-Lab)</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Soporte</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Profile during Do Not Disturb</source>
        <translation>Perfil durante No molestar</translation>
    </message>
    <message>
        <source>Mute during Do Not Disturb</source>
        <translation>Silenciar durante No molestar</translation>
    </message>
</context>
<context>
    <name>Orlicat::PreferencesView</name>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
</context>
<context>
    <name>Orlicat::ProcessSection</name>
    <message>
        <source>Sort by</source>
        <translation>Ordenar por</translation>
    </message>
    <message>
        <source>Processes</source>
        <translation>Procesos</translation>
    </message>
</context>
<context>
    <name>Orlicat::ProfileControls</name>
    <message>
        <source>Duplicate…</source>
        <translation>Duplicar…</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Renombrar…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
</context>
<context>
    <name>Orlicat::ProfileRulesEditor</name>
    <message>
        <source>Add rule…</source>
        <translation>Añadir regla…</translation>
    </message>
    <message>
        <source>Switch automatically</source>
        <translation>Cambiar automáticamente</translation>
    </message>
    <message>
        <source>A rule switches the profile while its app is open or the computer is on a hotspot, and brings the previous profile back afterwards. The first rule that applies wins. Do Not Disturb with an Orlicat profile comes first, and a profile you pick yourself stays until an app opens or closes or the hotspot changes.</source>
        <translation>Una regla cambia el perfil mientras su app está abierta o el ordenador usa un punto de acceso, y después vuelve al perfil anterior. Gana la primera regla que se aplica. No molestar con un perfil de Orlicat va primero, y un perfil que eliges tú se mantiene hasta que una aplicación se abre o se cierra o cambia el punto de acceso.</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Remove rule</source>
        <translation>Quitar regla</translation>
    </message>
    <message>
        <source>Choose application</source>
        <translation>Elegir aplicación</translation>
    </message>
    <message>
        <source>When an app is open</source>
        <translation>Cuando una app está abierta</translation>
    </message>
    <message>
        <source>Choose application…</source>
        <translation>Elegir aplicación…</translation>
    </message>
    <message>
        <source>When connected to a hotspot</source>
        <translation>Cuando está conectado a un punto de acceso</translation>
    </message>
</context>
<context>
    <name>Orlicat::SectionLayoutEditor</name>
    <message>
        <source>Move up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Bajar</translation>
    </message>
</context>
<context>
    <name>Orlicat::SilenceBanner</name>
    <message>
        <source>Turn back on</source>
        <translation>Volver a activar</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Configuración…</translation>
    </message>
</context>
<context>
    <name>Orlicat::SilenceCenter</name>
    <message>
        <source>Notifications muted until %1</source>
        <translation>Notificaciones silenciadas hasta %1</translation>
    </message>
    <message>
        <source>Quiet hours until %1</source>
        <translation>Horas de silencio hasta %1</translation>
    </message>
    <message>
        <source>Notifications muted by Do Not Disturb</source>
        <translation>Notificaciones silenciadas por No molestar</translation>
    </message>
    <message>
        <source>Do Not Disturb</source>
        <extracomment>The desktop&apos;s Do Not Disturb muted notifications (toolbar)</extracomment>
        <translation>No molestar</translation>
    </message>
    <message>
        <source>until %1</source>
        <translation>hasta %1</translation>
    </message>
</context>
<context>
    <name>Orlicat::SimpleDashboard</name>
    <message>
        <source>Show details</source>
        <translation>Mostrar detalles</translation>
    </message>
    <message>
        <source>Measuring…</source>
        <translation>Midiendo…</translation>
    </message>
    <message>
        <source>Test now</source>
        <translation>Probar ahora</translation>
    </message>
    <message>
        <source>Measured %1</source>
        <translation>Medido a las %1</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Activa</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
</context>
<context>
    <name>Orlicat::SlotRow</name>
    <message>
        <source>Indicator</source>
        <translation>Indicador</translation>
    </message>
</context>
<context>
    <name>Orlicat::SpeedTestCenter</name>
    <message>
        <source>M-Lab has no test server available right now. Try again in a few minutes.</source>
        <translation>M-Lab no tiene ningún servidor de prueba disponible ahora mismo. Inténtalo de nuevo en unos minutos.</translation>
    </message>
    <message>
        <source>Couldn&apos;t reach the test server. Check the connection and try again.</source>
        <translation>No se pudo contactar con el servidor de prueba. Comprueba la conexión e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>The speed test didn&apos;t finish. Try again.</source>
        <translation>La prueba de velocidad no terminó. Inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Test stopped: the connection became a hotspot or switched to Low Data Mode, and the test uses a lot of data.</source>
        <translation>Prueba detenida: la conexión pasó a ser un punto de acceso o cambió al Modo de datos reducidos, y la prueba usa muchos datos.</translation>
    </message>
</context>
<context>
    <name>Orlicat::SpeedTestStore</name>
    <message>
        <source>A speed-test result holds a value that cannot be saved.</source>
        <translation>Un resultado de prueba de velocidad contiene un valor que no se puede guardar.</translation>
    </message>
    <message>
        <source>Couldn&apos;t create the folder %1.</source>
        <translation>No se pudo crear la carpeta %1.</translation>
    </message>
</context>
<context>
    <name>Orlicat::ThermalMonitor</name>
    <message>
        <source>Nominal</source>
        <extracomment>Thermal state</extracomment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Moderate</source>
        <extracomment>Thermal state</extracomment>
        <translation>Moderado</translation>
    </message>
    <message>
        <source>Serious</source>
        <extracomment>Thermal state</extracomment>
        <translation>Grave</translation>
    </message>
    <message>
        <source>Critical</source>
        <extracomment>Thermal state</extracomment>
        <translation>Crítico</translation>
    </message>
    <message>
        <source>Unknown</source>
        <extracomment>Thermal state</extracomment>
        <translation>Desconocido</translation>
    </message>
    <message>
        <source>Your computer is cool and running at full speed.</source>
        <translation>Tu ordenador está frío y funciona a máxima velocidad.</translation>
    </message>
    <message>
        <source>Your computer is warming up. Nothing is slowed down yet.</source>
        <translation>Tu ordenador se está calentando. Todavía no se ha ralentizado nada.</translation>
    </message>
    <message>
        <source>Your computer is hot and slowing itself down. Close heavy apps and give it air.</source>
        <translation>Tu ordenador está caliente y se está ralentizando. Cierra las apps pesadas y déjalo ventilar.</translation>
    </message>
    <message>
        <source>Your computer is too hot and running at reduced speed. Save your work and let it cool.</source>
        <translation>Tu ordenador está demasiado caliente y funciona a velocidad reducida. Guarda tu trabajo y deja que se enfríe.</translation>
    </message>
    <message>
        <source>The system didn&apos;t report a thermal state.</source>
        <translation>El sistema no ha informado de un estado térmico.</translation>
    </message>
    <message>
        <source>Fan off</source>
        <translation>Ventilador apagado</translation>
    </message>
    <message>
        <source>Fan %1 rpm</source>
        <extracomment>%1 is the fastest fan&apos;s speed</extracomment>
        <translation>Ventilador a %1 rpm</translation>
    </message>
</context>
<context>
    <name>Orlicat::WidgetWindow</name>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>Orlicat::WindowHeader</name>
    <message>
        <source>Events</source>
        <translation>Eventos</translation>
    </message>
    <message>
        <source>Back to Processes</source>
        <translation>Volver a Procesos</translation>
    </message>
    <message>
        <source>Time range</source>
        <translation>Intervalo de tiempo</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Área</translation>
    </message>
    <message>
        <source>All Areas</source>
        <translation>Todas las áreas</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Nivel</translation>
    </message>
    <message>
        <source>All Levels</source>
        <translation>Todos los niveles</translation>
    </message>
    <message>
        <source>Alert profile</source>
        <translation>Perfil de alertas</translation>
    </message>
    <message>
        <source>Export all events…</source>
        <translation>Exportar todos los eventos…</translation>
    </message>
</context>
<context>
    <name>OverviewPage</name>
    <message>
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Sin conexión</translation>
    </message>
    <message>
        <source>Not measured yet</source>
        <translation>Aún sin medir</translation>
    </message>
    <message>
        <source>Loss %1%</source>
        <translation>Pérdida %1%</translation>
    </message>
    <message>
        <source>Jitter %1 ms</source>
        <translation>Jitter %1 ms</translation>
    </message>
    <message>
        <source>User %1 · System %2</source>
        <translation>Usuario %1 · Sistema %2</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memoria</translation>
    </message>
    <message>
        <source>Pressure:</source>
        <translation>Presión:</translation>
    </message>
    <message>
        <source>Swap %1</source>
        <translation>Swap %1</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>%1 free</source>
        <translation>%1 libres</translation>
    </message>
    <message>
        <source>%1 open files</source>
        <translation>%1 archivos abiertos</translation>
    </message>
    <message>
        <source>Memory in use %1</source>
        <translation>Memoria en uso %1</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batería</translation>
    </message>
    <message>
        <source>Latency</source>
        <translation>Latencia</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Descarga</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Subida</translation>
    </message>
    <message>
        <source>Power Saver</source>
        <translation>Ahorro de energía</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Presión</translation>
    </message>
</context>
<context>
    <name>Pillar</name>
    <message>
        <source>Internet</source>
        <translation>Internet</translation>
    </message>
    <message>
        <source>Processor</source>
        <translation>Procesador</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memoria</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>Graphics</source>
        <translation>Gráficos</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batería</translation>
    </message>
    <message>
        <source>Thermal state</source>
        <translation>Estado térmico</translation>
    </message>
</context>
<context>
    <name>PillarSections</name>
    <message>
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Sin conexión</translation>
    </message>
    <message>
        <source>Loss %1</source>
        <translation>Pérdida %1</translation>
    </message>
    <message>
        <source>Jitter %1</source>
        <translation>Jitter %1</translation>
    </message>
    <message>
        <source>Not measured yet</source>
        <translation>Aún sin medir</translation>
    </message>
    <message>
        <source>Latency unavailable</source>
        <translation>Latencia no disponible</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Sin conexión</translation>
    </message>
    <message>
        <source>Measuring…</source>
        <translation>Midiendo…</translation>
    </message>
    <message>
        <source>Test now</source>
        <translation>Probar ahora</translation>
    </message>
    <message>
        <source>Router</source>
        <translation>Router</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Puerta de enlace</translation>
    </message>
    <message>
        <source>no reply</source>
        <comment>Router or DNS check: nothing answered</comment>
        <translation>sin respuesta</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Comprobando…</translation>
    </message>
    <message>
        <source>Public IP</source>
        <translation>IP pública</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Hoy</translation>
    </message>
    <message>
        <source>▲ above %1</source>
        <translation>▲ por encima de %1</translation>
    </message>
    <message>
        <source>User %1 · System %2</source>
        <translation>Usuario %1 · Sistema %2</translation>
    </message>
    <message>
        <source>Swap %1 · %2 in 1 h</source>
        <translation>Swap %1 · %2 en 1 h</translation>
    </message>
    <message>
        <source>Swap %1</source>
        <translation>Swap %1</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memoria</translation>
    </message>
    <message>
        <source>Pressure:</source>
        <translation>Presión:</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>IOPS read / write</source>
        <translation>IOPS lectura / escritura</translation>
    </message>
    <message>
        <source>%1 free</source>
        <translation>%1 libres</translation>
    </message>
    <message>
        <source>Drive health</source>
        <translation>Salud de la unidad</translation>
    </message>
    <message>
        <source>%1 open files</source>
        <translation>%1 archivos abiertos</translation>
    </message>
    <message>
        <source>Memory in use %1</source>
        <translation>Memoria en uso %1</translation>
    </message>
    <message>
        <source>Graphics</source>
        <translation>Gráficos</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batería</translation>
    </message>
    <message>
        <source>Temperature %1</source>
        <translation>Temperatura %1</translation>
    </message>
    <message>
        <source>Computer using %1</source>
        <translation>Ordenador usando %1</translation>
    </message>
    <message>
        <source>Power Saver</source>
        <translation>Ahorro de energía</translation>
    </message>
    <message>
        <source>Thermal</source>
        <translation>Térmico</translation>
    </message>
    <message>
        <source>CPU · %1</source>
        <translation>CPU · %1</translation>
    </message>
    <message>
        <source>GPU %1</source>
        <translation>GPU %1</translation>
    </message>
    <message>
        <source>Was above %1 until just now</source>
        <translation>Estuvo por encima del %1 hasta hace un momento</translation>
    </message>
    <message>
        <source>Above %1 just now</source>
        <translation>Por encima del %1 ahora mismo</translation>
    </message>
</context>
<context>
    <name>PillarStatus</name>
    <message>
        <source>Measuring…</source>
        <translation>Midiendo…</translation>
    </message>
</context>
<context>
    <name>PingTarget</name>
    <message>
        <source>%1 ms over TCP</source>
        <translation>%1 ms por TCP</translation>
    </message>
</context>
<context>
    <name>PingTargetTable</name>
    <message>
        <source>not allowed</source>
        <extracomment>Router check: the system denied local network access</extracomment>
        <translation>no permitido</translation>
    </message>
    <message>
        <source>Ping targets</source>
        <translation>Destinos de ping</translation>
    </message>
</context>
<context>
    <name>PreferencesForm</name>
    <message>
        <source>Memory</source>
        <translation>Memoria</translation>
    </message>
    <message>
        <source>Swap (share of RAM)</source>
        <translation>Swap (parte de la RAM)</translation>
    </message>
    <message>
        <source>Latency</source>
        <translation>Latencia</translation>
    </message>
    <message>
        <source>Packet loss</source>
        <translation>Pérdida de paquetes</translation>
    </message>
    <message>
        <source>Free disk</source>
        <translation>Disco libre</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batería</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Interfaz</translation>
    </message>
    <message>
        <source>Advanced view</source>
        <translation>Vista avanzada</translation>
    </message>
    <message>
        <source>Alert profile</source>
        <translation>Perfil de alertas</translation>
    </message>
    <message>
        <source>Tray icon</source>
        <extracomment>The settings group of the tray item (the macOS menu bar&apos;s counterpart)</extracomment>
        <translation>Icono en la bandeja</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notificaciones</translation>
    </message>
    <message>
        <source>Monitoring</source>
        <translation>Monitorización</translation>
    </message>
    <message>
        <source>Alert thresholds</source>
        <translation>Umbrales de alerta</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Actualizaciones</translation>
    </message>
    <message>
        <source>Help and privacy</source>
        <translation>Ayuda y privacidad</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automático</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 hora</translation>
    </message>
    <message>
        <source>%1 hours</source>
        <translation>%1 horas</translation>
    </message>
    <message>
        <source>On demand</source>
        <translation>A petición</translation>
    </message>
    <message>
        <source>Always on (1 s)</source>
        <translation>Siempre activo (1 s)</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Sin límite</translation>
    </message>
    <message>
        <source>1 day</source>
        <translation>1 día</translation>
    </message>
    <message>
        <source>7 days</source>
        <translation>7 días</translation>
    </message>
    <message>
        <source>30 days</source>
        <translation>30 días</translation>
    </message>
    <message>
        <source>90 days</source>
        <translation>90 días</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Predeterminado del sistema</translation>
    </message>
    <message>
        <source>Simple shows each area&apos;s status in plain words. Advanced shows charts, numbers and processes.</source>
        <translation>El modo Simple muestra el estado de cada área con palabras sencillas. El Avanzado muestra gráficos, cifras y procesos.</translation>
    </message>
    <message>
        <source>Choose which sections the Advanced view shows, and in what order. A hidden section comes back while it has a problem.</source>
        <translation>Elige qué secciones muestra la vista Avanzada y en qué orden. Una sección oculta vuelve a aparecer mientras tenga un problema.</translation>
    </message>
    <message>
        <source>Thresholds, the quiet tray icon and notification options below belong to the active profile. Switch profiles here or from the ⋯ menu.</source>
        <translation>Los umbrales, el icono discreto de la bandeja y las opciones de notificación de abajo pertenecen al perfil activo. Cambia de perfil aquí o desde el menú ⋯.</translation>
    </message>
    <message>
        <source>Up to 3 indicators next to the icon, always in this order. With none, only the icon is shown.</source>
        <translation>Hasta 3 indicadores junto al icono, siempre en este orden. Sin ninguno, solo se muestra el icono.</translation>
    </message>
    <message>
        <source>Only the icon is shown until something crosses a threshold; then the indicator for what is wrong appears next to it, in color. The colored dot on the icon always signals a problem.</source>
        <translation>Solo se muestra el icono hasta que algo supera un umbral; entonces aparece a su lado, en color, el indicador de lo que va mal. El punto de color del icono siempre señala un problema.</translation>
    </message>
    <message>
        <source>Only the icon is shown until something crosses a threshold; then the indicators chosen above appear, in color and in this order. The colored dot on the icon always signals a problem.</source>
        <translation>Solo se muestra el icono hasta que algo supera un umbral; entonces aparecen los indicadores elegidos arriba, en color y en este orden. El punto de color del icono siempre señala un problema.</translation>
    </message>
    <message>
        <source>Automatic waits 2 min for the processor, 1 min for graphics, 30 s for the thermal state and 15 s for the internet, so brief spikes don&apos;t notify. Memory, disk and battery always notify right away.</source>
        <translation>Automático espera 2 min para el procesador, 1 min para los gráficos, 30 s para el estado térmico y 15 s para internet, para que los picos breves no notifiquen. Memoria, disco y batería siempre notifican al instante.</translation>
    </message>
    <message>
        <source>Up to %1 ping targets. The first one is shown in Simple mode and in the tray; &quot;Internet is down&quot; only fires when all of them fail.</source>
        <translation>Hasta %1 destinos de ping. El primero se muestra en el modo Simple y en la bandeja; &quot;Sin internet&quot; solo salta cuando fallan todos.</translation>
    </message>
    <message>
        <source>Above the threshold: amber. Well above it: red. For free disk and battery, below the threshold. A Wi-Fi signal at or below its threshold counts as weak, which only adds a tip.</source>
        <translation>Por encima del umbral: ámbar. Muy por encima: rojo. Para disco libre y batería, por debajo del umbral. Una señal Wi-Fi igual o inferior a su umbral cuenta como débil, lo que solo añade un consejo.</translation>
    </message>
    <message>
        <source>Swap is memory the system moved to disk, as a share of RAM. Over its threshold, or growing 1 GB in 30 minutes: amber only; red only with the disk almost full.</source>
        <translation>La swap es memoria que el sistema movió al disco, como parte de la RAM. Por encima de su umbral, o creciendo 1 GB en 30 minutos: solo ámbar; rojo solo con el disco casi lleno.</translation>
    </message>
    <message>
        <source>To know it, Orlicat asks ipify (%1) when the connection changes or when you check, never on a timer and never by itself on a hotspot or a metered connection. ipify sees your IP address, as any website does, and says it keeps no logs.</source>
        <translation>Para saberla, Orlicat pregunta a ipify (%1) cuando cambia la conexión o cuando lo compruebas, nunca con un temporizador y nunca por sí solo en un punto de acceso o una conexión medida. ipify ve tu dirección IP, como cualquier sitio web, y dice que no guarda registros.</translation>
    </message>
    <message>
        <source>Uses Measurement Lab (M-Lab), a research project that publishes every test as open data, including your IP address.</source>
        <translation>Usa Measurement Lab (M-Lab), un proyecto de investigación que publica cada prueba como datos abiertos, incluida tu dirección IP.</translation>
    </message>
    <message>
        <source>Orlicat collects no data. Everything it measures stays on your computer. Two optional features use outside services, only when you turn them on or ask: the public IP address (ipify) and the speed test (M-Lab, which publishes each result with your IP address).</source>
        <translation>Orlicat no recoge datos. Todo lo que mide se queda en tu ordenador. Dos funciones opcionales usan servicios externos, solo cuando las activas o lo pides: la dirección IP pública (ipify) y la prueba de velocidad (M-Lab, que publica cada resultado con tu dirección IP).</translation>
    </message>
    <message>
        <source>About %1 for %2 days; the file now uses %3. Longer retention uses more disk.</source>
        <translation>Unos %1 para %2 días; el archivo usa ahora %3. Guardar más tiempo usa más disco.</translation>
    </message>
    <message>
        <source>Events are kept for %1 days.</source>
        <translation>Los eventos se guardan durante %1 días.</translation>
    </message>
    <message>
        <source>History is off: %1</source>
        <translation>El historial está desactivado: %1</translation>
    </message>
    <message>
        <source>History is paused while the stored samples are rewritten in a more compact form.</source>
        <translation>El historial está en pausa mientras las muestras guardadas se reescriben de forma más compacta.</translation>
    </message>
    <message>
        <source>History is paused: rewriting the stored samples in a more compact form needs %1 free on the disk, and %2 is free. Orlicat tries again at %3.</source>
        <translation>El historial está en pausa: reescribir las muestras guardadas de forma más compacta necesita %1 libres en el disco, y hay %2 libres. Orlicat lo vuelve a intentar a las %3.</translation>
    </message>
    <message>
        <source>History is paused: the stored samples could not be rewritten in a more compact form (%1). Orlicat tries again at %2.</source>
        <translation>El historial está en pausa: no se pudieron reescribir las muestras guardadas de forma más compacta (%1). Orlicat lo vuelve a intentar a las %2.</translation>
    </message>
    <message>
        <source>A damaged history file was kept as %1 and history goes on in a new file. Nothing needs doing; delete the kept file once you no longer need it.</source>
        <translation>Un archivo de historial dañado se conservó como %1 y el historial sigue en un archivo nuevo. No hace falta hacer nada; borre el archivo conservado cuando ya no lo necesite.</translation>
    </message>
    <message>
        <source>The settings no longer hold how long to keep data: history keeps the %1 days last applied until you choose.</source>
        <translation>La configuración ya no indica cuánto tiempo conservar los datos: el historial conserva los %1 días aplicados por última vez hasta que elija.</translation>
    </message>
    <message>
        <source>Nothing is deleted from history: the settings could not be read, so how long you chose to keep data is unknown until you choose again.</source>
        <translation>No se borra nada del historial: no se pudo leer la configuración, así que el tiempo que eligió para conservar los datos es desconocido hasta que vuelva a elegirlo.</translation>
    </message>
    <message>
        <source>Samples gathered meanwhile are kept, also when Orlicat quits, and written once it is done.</source>
        <translation>Las muestras recogidas mientras tanto se conservan, también si Orlicat se cierra, y se escriben cuando termine.</translation>
    </message>
    <message>
        <source>Samples gathered meanwhile are kept while Orlicat runs and written once history can be written again.</source>
        <translation>Las muestras recogidas mientras tanto se conservan mientras Orlicat se ejecuta y se escriben cuando el historial vuelva a poder escribirse.</translation>
    </message>
    <message>
        <source>Sync failure: the disk did not confirm a write of the history, so the latest samples may be lost if the computer stops suddenly.</source>
        <translation>Fallo de sincronización: el disco no confirmó una escritura del historial, así que las muestras más recientes pueden perderse si el ordenador se detiene de repente.</translation>
    </message>
    <message>
        <source>A journal that did not belong to its history file was set aside as %1; the history file was left as it was.</source>
        <translation>Un diario que no pertenecía a su archivo de historial se apartó como %1; el archivo de historial quedó como estaba.</translation>
    </message>
    <message numerus="yes">
        <source>%n samples were dropped: more waited to be written than Orlicat keeps in memory.</source>
        <translation>
            <numerusform>Se descartó %n muestra: esperaban para escribirse más de las que Orlicat conserva en memoria.</numerusform>
            <numerusform>Se descartaron %n muestras: esperaban para escribirse más de las que Orlicat conserva en memoria.</numerusform>
        </translation>
    </message>
    <message>
        <source>Wi-Fi signal</source>
        <translation>Señal Wi-Fi</translation>
    </message>
    <message>
        <source>Free space on external disks</source>
        <translation>Espacio libre en discos externos</translation>
    </message>
    <message>
        <source>Battery health</source>
        <translation>Salud de la batería</translation>
    </message>
    <message>
        <source>Unchanged</source>
        <translation>Sin cambios</translation>
    </message>
</context>
<context>
    <name>ProblemEvent</name>
    <message>
        <source>ongoing</source>
        <extracomment>An event that hasn&apos;t ended yet</extracomment>
        <translation>en curso</translation>
    </message>
</context>
<context>
    <name>ProcessActions</name>
    <message>
        <source>Quit %1?</source>
        <translation>¿Salir de %1?</translation>
    </message>
    <message>
        <source>It may ask you to save open documents first.</source>
        <translation>Puede que te pida guardar primero los documentos abiertos.</translation>
    </message>
    <message>
        <source>Quit app</source>
        <extracomment>Button that quits another app (not Orlicat)</extracomment>
        <translation>Salir de la app</translation>
    </message>
    <message>
        <source>Force %1 to quit?</source>
        <translation>¿Forzar la salida de %1?</translation>
    </message>
    <message>
        <source>Unsaved changes in %1 will be lost.</source>
        <translation>Se perderán los cambios sin guardar en %1.</translation>
    </message>
    <message>
        <source>Force Quit</source>
        <translation>Forzar salida</translation>
    </message>
</context>
<context>
    <name>ProcessDetailPage</name>
    <message>
        <source>Not available on Linux</source>
        <extracomment>Shown in place of the chart of a figure Linux does not give for this process</extracomment>
        <translation>No disponible en Linux</translation>
    </message>
    <message>
        <source>This process has ended. Its saved history is still available in the 1h, 24h and 7d ranges.</source>
        <translation>Este proceso ha finalizado. Su historial guardado sigue disponible en los intervalos 1h, 24h y 7d.</translation>
    </message>
    <message>
        <source>1m and 5m are live. Longer ranges come from the history Orlicat saves once a minute, while it is running, for the processes using the most CPU, memory, network, disk or energy.</source>
        <translation>1m y 5m son en directo. Los intervalos más largos vienen del historial que Orlicat guarda una vez por minuto, mientras está en ejecución, de los procesos que más CPU, memoria, red, disco o energía usan.</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Mostrar en Archivos</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Segundo plano</translation>
    </message>
    <message>
        <source>Starts in the background with your computer</source>
        <translation>Se inicia en segundo plano con tu ordenador</translation>
    </message>
    <message>
        <source>To turn it off, remove it from your desktop&apos;s startup applications, or disable its user service. If it is already off there, it no longer starts by itself, though it still shows here.</source>
        <translation>Para desactivarlo, quítalo de las aplicaciones de inicio de tu escritorio o desactiva su servicio de usuario. Si ya está desactivado, ya no se inicia solo, aunque siga apareciendo aquí.</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memoria</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Descarga</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Subida</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lectura</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Escritura</translation>
    </message>
    <message>
        <source>Energy</source>
        <translation>Energía</translation>
    </message>
    <message>
        <source>Ended</source>
        <comment>Process state: no longer running</comment>
        <translation>Finalizado</translation>
    </message>
    <message>
        <source>Running for %1</source>
        <translation>En ejecución desde hace %1</translation>
    </message>
    <message>
        <source>Share of memory</source>
        <translation>Parte de la memoria</translation>
    </message>
    <message>
        <source>Threads</source>
        <translation>Hilos</translation>
    </message>
    <message>
        <source>Process</source>
        <translation>Proceso</translation>
    </message>
    <message>
        <source>Parent process</source>
        <translation>Proceso padre</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>Iniciado</translation>
    </message>
    <message>
        <source>CPU time</source>
        <translation>Tiempo de CPU</translation>
    </message>
    <message>
        <source>Open files</source>
        <translation>Archivos abiertos</translation>
    </message>
    <message>
        <source>Listening ports</source>
        <translation>Puertos a la escucha</translation>
    </message>
    <message>
        <source>Memory (System Monitor)</source>
        <translation>Memoria (Monitor del sistema)</translation>
    </message>
    <message>
        <source>Real memory</source>
        <translation>Memoria real</translation>
    </message>
    <message>
        <source>Virtual memory</source>
        <translation>Memoria virtual</translation>
    </message>
    <message>
        <source>Page-ins</source>
        <translation>Páginas leídas</translation>
    </message>
    <message>
        <source>Read since it started</source>
        <translation>Leído desde el inicio</translation>
    </message>
    <message>
        <source>Written since it started</source>
        <translation>Escrito desde el inicio</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Aplicación</translation>
    </message>
    <message>
        <source>Identifier</source>
        <translation>Identificador</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versión</translation>
    </message>
    <message>
        <source>Architecture</source>
        <translation>Arquitectura</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Ruta</translation>
    </message>
    <message>
        <source>Bring to front</source>
        <translation>Traer al frente</translation>
    </message>
    <message>
        <source>Force quit…</source>
        <translation>Forzar salida…</translation>
    </message>
    <message>
        <source>Quit app</source>
        <comment>Button that quits another app (not Orlicat)</comment>
        <translation>Salir de la app</translation>
    </message>
    <message>
        <source>Open System Monitor</source>
        <translation>Abrir el Monitor del sistema</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copiado</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
</context>
<context>
    <name>ProcessSection</name>
    <message>
        <source>Not responding</source>
        <translation>No responde</translation>
    </message>
    <message>
        <source>Show process details</source>
        <translation>Mostrar detalles del proceso</translation>
    </message>
</context>
<context>
    <name>ProcessSort</name>
    <message>
        <source>Memory</source>
        <translation>Memoria</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>Energy</source>
        <translation>Energía</translation>
    </message>
    <message>
        <source>Collecting data…</source>
        <translation>Recopilando datos…</translation>
    </message>
    <message>
        <source>No app is sending or receiving data right now.</source>
        <translation>Ninguna app está enviando ni recibiendo datos ahora.</translation>
    </message>
    <message>
        <source>No app is reading or writing to the disk right now.</source>
        <translation>Ninguna app está leyendo ni escribiendo en el disco ahora.</translation>
    </message>
</context>
<context>
    <name>ProcessTable</name>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Show process details</source>
        <translation>Mostrar detalles del proceso</translation>
    </message>
    <message>
        <source>Not responding</source>
        <translation>No responde</translation>
    </message>
    <message>
        <source>Processes</source>
        <translation>Procesos</translation>
    </message>
    <message>
        <source>Show all</source>
        <translation>Mostrar todo</translation>
    </message>
</context>
<context>
    <name>ProfileControls</name>
    <message>
        <source>New profile</source>
        <translation>Perfil nuevo</translation>
    </message>
    <message>
        <source>Rename profile</source>
        <translation>Renombrar perfil</translation>
    </message>
    <message>
        <source>Delete profile “%1”?</source>
        <extracomment>%1 is the name of an alert profile</extracomment>
        <translation>¿Eliminar el perfil “%1”?</translation>
    </message>
    <message>
        <source>The limits saved in this profile will be lost.</source>
        <translation>Se perderán los límites guardados en este perfil.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
</context>
<context>
    <name>ProfileRule</name>
    <message>
        <source>When %1 is open</source>
        <extracomment>A profile rule; %1 is an application&apos;s name</extracomment>
        <translation>Cuando %1 esté abierto</translation>
    </message>
    <message>
        <source>When connected to a hotspot</source>
        <translation>Cuando esté conectado a un punto de acceso</translation>
    </message>
</context>
<context>
    <name>ProfileRulesEditor</name>
    <message>
        <source>Deleted profile</source>
        <translation>Perfil eliminado</translation>
    </message>
</context>
<context>
    <name>Responsiveness</name>
    <message>
        <source>High</source>
        <extracomment>Responsiveness of the connection under load</extracomment>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Medium</source>
        <extracomment>Responsiveness of the connection under load</extracomment>
        <translation>Media</translation>
    </message>
    <message>
        <source>Low</source>
        <extracomment>Responsiveness of the connection under load</extracomment>
        <translation>Baja</translation>
    </message>
    <message>
        <source>Calls stay responsive even while downloading.</source>
        <translation>Las llamadas siguen respondiendo bien incluso durante las descargas.</translation>
    </message>
    <message>
        <source>Fine for everyday use; heavy downloads may cause brief delays in calls.</source>
        <translation>Bien para el uso diario; las descargas grandes pueden causar breves retrasos en las llamadas.</translation>
    </message>
    <message>
        <source>Calls and browsing may lag when something is downloading or uploading.</source>
        <translation>Las llamadas y la navegación pueden ir con retraso cuando algo se está descargando o subiendo.</translation>
    </message>
</context>
<context>
    <name>SettingsNotes</name>
    <message>
        <source>Icon missing from the panel? Some desktops hide tray icons or need an extension to show them; on GNOME, turn on the AppIndicator extension.</source>
        <translation>¿Falta el icono en el panel? Algunos escritorios ocultan los iconos de la bandeja o necesitan una extensión para mostrarlos; en GNOME, activa la extensión AppIndicator.</translation>
    </message>
    <message>
        <source>While your computer is in Power Saver mode, Orlicat measures every %1 s at most, to save energy.</source>
        <translation>Mientras el ordenador esté en modo de ahorro de energía, Orlicat mide como mucho cada %1 s, para ahorrar energía.</translation>
    </message>
    <message>
        <source>Power Saver is on: Orlicat is measuring every %1 s instead, and checks apps and the battery less often, to save energy.</source>
        <translation>El ahorro de energía está activado: Orlicat mide cada %1 s y revisa las apps y la batería con menos frecuencia, para ahorrar energía.</translation>
    </message>
    <message>
        <source>Power Saver is on: Orlicat checks apps and the battery less often, to save energy.</source>
        <translation>El ahorro de energía está activado: Orlicat revisa las apps y la batería con menos frecuencia, para ahorrar energía.</translation>
    </message>
    <message>
        <source>Do Not Disturb is muting Orlicat. Notifications come back when it ends.</source>
        <translation>No molestar está silenciando Orlicat. Las notificaciones vuelven cuando termine.</translation>
    </message>
    <message>
        <source>Orlicat can switch alert profile or mute itself while the desktop&apos;s Do Not Disturb is on.</source>
        <translation>Orlicat puede cambiar de perfil de alertas o silenciarse mientras el No molestar del escritorio esté activado.</translation>
    </message>
    <message>
        <source>The network name comes from the system. Orlicat doesn&apos;t use or keep your location; it only shows the name.</source>
        <translation>El nombre de la red lo da el sistema. Orlicat no usa ni guarda tu ubicación; solo muestra el nombre.</translation>
    </message>
    <message>
        <source>Orlicat can&apos;t check apps yet. Allow it in Settings → Accessibility.</source>
        <translation>Orlicat aún no puede comprobar las apps. Permítelo en Configuración → Accesibilidad.</translation>
    </message>
    <message>
        <source>Shows when an app has stopped responding, so you can force it to quit. Orlicat only checks whether each app answers; it doesn&apos;t read or control them.</source>
        <translation>Muestra cuándo una app ha dejado de responder, para que puedas forzar su cierre. Orlicat solo comprueba si cada app responde; no las lee ni las controla.</translation>
    </message>
    <message>
        <source>Notifications are off for Orlicat. Turn them on in Settings → Notifications.</source>
        <translation>Las notificaciones están desactivadas para Orlicat. Actívalas en Configuración → Notificaciones.</translation>
    </message>
    <message>
        <source>Orlicat can&apos;t send notifications until you allow them.</source>
        <translation>Orlicat no puede enviar notificaciones hasta que las permitas.</translation>
    </message>
    <message>
        <source>Allow notifications…</source>
        <translation>Permitir notificaciones…</translation>
    </message>
    <message>
        <source>Before the computer sleeps, drives plugged into it are unmounted so they can lose power safely, and they are mounted again when it wakes. A drive in use stays mounted.</source>
        <translation>Antes de que el ordenador entre en reposo, las unidades conectadas se desmontan para que puedan quedarse sin corriente con seguridad, y se vuelven a montar al despertar. Una unidad en uso sigue montada.</translation>
    </message>
    <message>
        <source>Last sleep: in use, so left mounted: %1.</source>
        <translation>Último reposo: en uso, así que siguen montadas: %1.</translation>
    </message>
    <message>
        <source>Last sleep: %1 volumes unmounted.</source>
        <translation>Último reposo: %1 volúmenes desmontados.</translation>
    </message>
</context>
<context>
    <name>SilenceMenu</name>
    <message>
        <source>Mute Notifications for 1 Hour</source>
        <translation>Silenciar notificaciones durante 1 hora</translation>
    </message>
    <message>
        <source>Mute notifications for 1 hour</source>
        <translation>Silenciar notificaciones durante 1 hora</translation>
    </message>
    <message>
        <source>Turn Notifications Back On</source>
        <translation>Reactivar notificaciones</translation>
    </message>
    <message>
        <source>Change Quiet Hours…</source>
        <translation>Cambiar horas de silencio…</translation>
    </message>
</context>
<context>
    <name>SimpleDashboard</name>
    <message>
        <source>A VPN is active.</source>
        <translation>Hay una VPN activa.</translation>
    </message>
    <message>
        <source>Connected through %1.</source>
        <translation>Conectado a través de %1.</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>No problems recorded</source>
        <translation>No hay problemas registrados</translation>
    </message>
    <message>
        <source>Last problem</source>
        <translation>Último problema</translation>
    </message>
</context>
<context>
    <name>SlotRow</name>
    <message>
        <source>Indicator %1</source>
        <translation>Indicador %1</translation>
    </message>
</context>
<context>
    <name>SnoozeRow</name>
    <message>
        <source>Turn back on</source>
        <translation>Volver a activar</translation>
    </message>
    <message>
        <source>Take a break from notifications</source>
        <translation>Tomarse un descanso de las notificaciones</translation>
    </message>
    <message>
        <source>Mute for 1 hour</source>
        <translation>Silenciar durante 1 hora</translation>
    </message>
</context>
<context>
    <name>SpeedTestFlow</name>
    <message>
        <source>Run Test</source>
        <translation>Hacer la prueba</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Test your internet speed with M-Lab?</source>
        <translation>¿Probar la velocidad de tu internet con M-Lab?</translation>
    </message>
    <message>
        <source>The test downloads and then uploads data for about 10 seconds each, to a nearby server of Measurement Lab (M-Lab), a research project. M-Lab publishes every test as open data, including your IP address and the time of the test. Orlicat sends nothing else, and keeps the result only on this computer.</source>
        <translation>La prueba descarga y luego sube datos durante unos 10 segundos cada vez, a un servidor cercano de Measurement Lab (M-Lab), un proyecto de investigación. M-Lab publica cada prueba como datos abiertos, incluida tu dirección IP y la hora de la prueba. Orlicat no envía nada más y guarda el resultado solo en este ordenador.</translation>
    </message>
    <message>
        <source>M-Lab Privacy Policy</source>
        <translation>Política de privacidad de M-Lab</translation>
    </message>
    <message>
        <source>You&apos;re on a hotspot</source>
        <translation>Estás usando un punto de acceso</translation>
    </message>
    <message>
        <source>Low Data Mode is on for this network</source>
        <translation>El Modo de datos reducidos está activado en esta red</translation>
    </message>
    <message>
        <source>A speed test uses %1. Run it anyway?</source>
        <extracomment>%1 is an estimate such as &quot;about 700 MB of data, like the last test&quot;</extracomment>
        <translation>Una prueba de velocidad usa %1. ¿Hacerla de todos modos?</translation>
    </message>
</context>
<context>
    <name>SpeedTestPlan</name>
    <message>
        <source>about %1 of data, like the last test</source>
        <extracomment>%1 is an amount of data such as &quot;700 MB&quot;</extracomment>
        <translation>unos %1 de datos, como en la última prueba</translation>
    </message>
    <message>
        <source>from %1 to more than %2 of data, depending on the speed</source>
        <extracomment>%1 and %2 are amounts of data such as &quot;25 MB&quot; and &quot;1.0 GB&quot;</extracomment>
        <translation>de %1 a más de %2 de datos, según la velocidad</translation>
    </message>
</context>
<context>
    <name>SpeedTestTexts</name>
    <message>
        <source>Finding a test server…</source>
        <translation>Buscando un servidor de prueba…</translation>
    </message>
    <message>
        <source>Measuring download…</source>
        <translation>Midiendo la descarga…</translation>
    </message>
    <message>
        <source>Measuring upload…</source>
        <translation>Midiendo la subida…</translation>
    </message>
    <message>
        <source>Speed %1</source>
        <extracomment>%1 is the download and upload rates, such as &quot;↓ 45 Mb/s · ↑ 9.5 Mb/s&quot;</extracomment>
        <translation>Velocidad %1</translation>
    </message>
    <message>
        <source>Responsiveness: %1 (%2 RPM)</source>
        <extracomment>%1 is &quot;High&quot;, &quot;Medium&quot; or &quot;Low&quot;; %2 is round trips per minute</extracomment>
        <translation>Capacidad de respuesta: %1 (%2 RPM)</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Comprobando…</translation>
    </message>
    <message>
        <source>Not checked on this connection</source>
        <translation>No comprobado en esta conexión</translation>
    </message>
    <message>
        <source>Couldn&apos;t check</source>
        <translation>No se pudo comprobar</translation>
    </message>
</context>
<context>
    <name>SpeedTestViews</name>
    <message>
        <source>A speed test needs a connection to the internet.</source>
        <translation>Una prueba de velocidad necesita conexión a internet.</translation>
    </message>
    <message>
        <source>%1: a test uses %2.</source>
        <extracomment>%1 is &quot;Hotspot&quot; or &quot;Low Data Mode&quot;; %2 is an estimate such as &quot;from 25 MB to more than 1.0 GB of data, depending on the speed&quot;</extracomment>
        <translation>%1: una prueba usa %2.</translation>
    </message>
    <message>
        <source>Power Saver is on. The test still runs, and keeps the network busy for about 20 seconds.</source>
        <translation>El Ahorro de energía está activado. La prueba funciona igualmente y mantiene la red ocupada durante unos 20 segundos.</translation>
    </message>
    <message>
        <source>Speed not tested yet</source>
        <translation>Velocidad aún no probada</translation>
    </message>
    <message>
        <source>Test Again</source>
        <translation>Probar de nuevo</translation>
    </message>
    <message>
        <source>Test Speed</source>
        <translation>Probar velocidad</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Descarga</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Subida</translation>
    </message>
    <message>
        <source>Latency</source>
        <translation>Latencia</translation>
    </message>
    <message>
        <source>Under load</source>
        <translation>Con carga</translation>
    </message>
    <message>
        <source>M-Lab server in %1</source>
        <extracomment>%1 is a city and country, such as &quot;Frankfurt, Germany&quot;</extracomment>
        <translation>Servidor de M-Lab en %1</translation>
    </message>
    <message>
        <source>%1 used</source>
        <extracomment>%1 is an amount of data, such as &quot;640 MB&quot;</extracomment>
        <translation>%1 usados</translation>
    </message>
    <message>
        <source>Not tested yet. Test Speed, in the toolbar, measures download, upload and latency in about 20 seconds.</source>
        <translation>Aún no probada. Probar velocidad, en la barra de herramientas, mide la descarga, la subida y la latencia en unos 20 segundos.</translation>
    </message>
    <message>
        <source>Tests run on M-Lab servers. M-Lab publishes each result, with your IP address, as open data.</source>
        <translation>Las pruebas se hacen en servidores de M-Lab. M-Lab publica cada resultado, con tu dirección IP, como datos abiertos.</translation>
    </message>
    <message>
        <source>Cancel Speed Test</source>
        <translation>Cancelar prueba de velocidad</translation>
    </message>
    <message>
        <source>Test download and upload speed with M-Lab</source>
        <translation>Probar la velocidad de descarga y subida con M-Lab</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Velocidad</translation>
    </message>
    <message>
        <source>Earlier tests</source>
        <translation>Pruebas anteriores</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Política de privacidad</translation>
    </message>
    <message>
        <source>Speed test</source>
        <translation>Prueba de velocidad</translation>
    </message>
</context>
<context>
    <name>SpeedVerdict</name>
    <message>
        <source>Good for video calls and 4K streaming</source>
        <translation>Buena para videollamadas y streaming en 4K</translation>
    </message>
    <message>
        <source>Good for video calls and HD streaming</source>
        <translation>Buena para videollamadas y streaming en HD</translation>
    </message>
    <message>
        <source>Fine for browsing and music; video may stutter</source>
        <translation>Bien para navegar y escuchar música; el vídeo puede entrecortarse</translation>
    </message>
    <message>
        <source>Slow: pages and videos will take a while</source>
        <translation>Lenta: las páginas y los vídeos tardarán</translation>
    </message>
    <message>
        <source>Calls may lag while something else is downloading.</source>
        <translation>Las llamadas pueden ir con retraso mientras se descarga otra cosa.</translation>
    </message>
</context>
<context>
    <name>StatusTexts</name>
    <message>
        <source>Charging · %1</source>
        <translation>Cargando · %1</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>Cargando</translation>
    </message>
    <message>
        <source>On power</source>
        <translation>Conectado a la corriente</translation>
    </message>
    <message>
        <source>Discharging · %1</source>
        <translation>Descargando · %1</translation>
    </message>
    <message>
        <source>On battery</source>
        <translation>Con batería</translation>
    </message>
    <message>
        <source>%1 cycles</source>
        <translation>%1 ciclos</translation>
    </message>
    <message>
        <source>Health %1</source>
        <translation>Salud %1</translation>
    </message>
    <message>
        <source>App</source>
        <extracomment>Memory used by applications (a short legend label)</extracomment>
        <translation>Apps</translation>
    </message>
    <message>
        <source>Wired</source>
        <extracomment>Memory the kernel keeps for itself (a short legend label)</extracomment>
        <translation>Fija</translation>
    </message>
    <message>
        <source>Comp.</source>
        <extracomment>Compressed memory (a short legend label)</extracomment>
        <translation>Comp.</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Libre</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Sin conexión</translation>
    </message>
    <message>
        <source>The system doesn&apos;t allow pings from your user, so Orlicat can&apos;t tell whether a problem is on your network. Pings are allowed for the groups in the system setting net.ipv4.ping_group_range, which includes every group on most desktop systems.</source>
        <translation>El sistema no permite pings de tu usuario, así que Orlicat no puede saber si un problema está en tu red. Los pings están permitidos para los grupos del ajuste del sistema net.ipv4.ping_group_range, que incluye todos los grupos en la mayoría de los sistemas de escritorio.</translation>
    </message>
    <message>
        <source>Your router doesn&apos;t answer pings, so Orlicat can&apos;t tell whether a problem is on your network.</source>
        <translation>Tu router no responde a los pings, así que Orlicat no puede saber si un problema está en tu red.</translation>
    </message>
    <message>
        <source>not allowed</source>
        <extracomment>Router check: the system denied access to the local network</extracomment>
        <translation>no permitido</translation>
    </message>
    <message>
        <source>no reply</source>
        <extracomment>Router or DNS check: nothing answered</extracomment>
        <translation>sin respuesta</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Iniciando…</translation>
    </message>
    <message>
        <source>Updated %1 s ago</source>
        <translation>Actualizado hace %1 s</translation>
    </message>
</context>
<context>
    <name>SummaryPage</name>
    <message>
        <source>Not measured yet</source>
        <translation>Aún sin medir</translation>
    </message>
    <message>
        <source>Week before: %1</source>
        <translation>Semana anterior: %1</translation>
    </message>
    <message>
        <source>%1. Counts only the time Orlicat was running.</source>
        <translation>%1. Solo cuenta el tiempo en que Orlicat estaba en ejecución.</translation>
    </message>
    <message>
        <source>To also compare data used and latency, keep history for 30 days or more in Settings → History.</source>
        <translation>Para comparar también los datos usados y la latencia, conserva el historial 30 días o más en Configuración → Historial.</translation>
    </message>
    <message>
        <source>There&apos;s nothing from the week before to compare with yet.</source>
        <translation>Aún no hay nada de la semana anterior con qué comparar.</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>Problemas</translation>
    </message>
    <message>
        <source>Time in Attention</source>
        <translation>Tiempo en Atención</translation>
    </message>
    <message>
        <source>Time in Critical</source>
        <translation>Tiempo en Crítico</translation>
    </message>
    <message>
        <source>Data use</source>
        <translation>Uso de datos</translation>
    </message>
    <message>
        <source>Typical latency</source>
        <translation>Latencia típica</translation>
    </message>
    <message>
        <source>Worst moment</source>
        <translation>Peor momento</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Área</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duración</translation>
    </message>
</context>
<context>
    <name>ThermalPage</name>
    <message>
        <source>Thermal state</source>
        <translation>Estado térmico</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatura</translation>
    </message>
    <message>
        <source>Fan speed</source>
        <translation>Velocidad del ventilador</translation>
    </message>
    <message>
        <source>The hottest CPU and GPU sensors, read from the computer&apos;s hardware monitors (hwmon). High temperatures under load are normal; the system slows the computer down only when the thermal state changes.</source>
        <translation>Los sensores de CPU y GPU más calientes, leídos de los monitores de hardware del ordenador (hwmon). Las temperaturas altas con carga son normales; el sistema solo ralentiza el ordenador cuando cambia el estado térmico.</translation>
    </message>
    <message>
        <source>This computer didn&apos;t report its temperature sensors; the thermal state comes from the system&apos;s thermal zones.</source>
        <translation>Este ordenador no ha informado de sus sensores de temperatura; el estado térmico viene de las zonas térmicas del sistema.</translation>
    </message>
    <message>
        <source>Nominal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Moderate</source>
        <translation>Moderado</translation>
    </message>
    <message>
        <source>Serious</source>
        <translation>Grave</translation>
    </message>
    <message>
        <source>Critical</source>
        <translation>Crítico</translation>
    </message>
    <message>
        <source>No fan</source>
        <translation>Sin ventilador</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Apagado</translation>
    </message>
    <message>
        <source>Fan</source>
        <translation>Ventilador</translation>
    </message>
</context>
<context>
    <name>TracerouteBlock</name>
    <message>
        <source>No answer</source>
        <translation>Sin respuesta</translation>
    </message>
    <message>
        <source>Your router (%1)</source>
        <translation>Tu router (%1)</translation>
    </message>
    <message>
        <source>The delay starts at your router (%1 → %2 ms): the problem is on your local network, such as the Wi-Fi.</source>
        <translation>El retraso empieza en tu router (%1 → %2 ms): el problema está en tu red local, como el Wi-Fi.</translation>
    </message>
    <message>
        <source>The delay starts at hop %1 (%2 → %3 ms), after your router: it&apos;s on the way to %4, not on your network.</source>
        <translation>El retraso empieza en el salto %1 (%2 → %3 ms), después de tu router: está en el camino hacia %4, no en tu red.</translation>
    </message>
    <message>
        <source>No hop adds a big delay: the time grows little by little along the way.</source>
        <translation>Ningún salto añade un gran retraso: el tiempo crece poco a poco a lo largo del camino.</translation>
    </message>
    <message>
        <source>%1 didn&apos;t answer the last probes; the route shows how far they got.</source>
        <translation>%1 no respondió a las últimas sondas; la ruta muestra hasta dónde llegaron.</translation>
    </message>
    <message>
        <source>Router</source>
        <translation>Router</translation>
    </message>
    <message>
        <source>Latency</source>
        <translation>Latencia</translation>
    </message>
    <message>
        <source>Shows the path your data takes to %1, one router at a time, and where the delay starts.</source>
        <translation>Muestra el camino que siguen tus datos hasta %1, un router a la vez, y dónde empieza el retraso.</translation>
    </message>
    <message>
        <source>Trace route</source>
        <translation>Trazar ruta</translation>
    </message>
    <message>
        <source>Trace again</source>
        <translation>Trazar de nuevo</translation>
    </message>
    <message>
        <source>Orlicat couldn&apos;t trace the route to %1. Check the connection and try again.</source>
        <translation>Orlicat no pudo trazar la ruta hasta %1. Comprueba la conexión e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Route to the internet</source>
        <translation>Ruta hacia internet</translation>
    </message>
    <message>
        <source>Tracing…</source>
        <translation>Trazando…</translation>
    </message>
</context>
<context>
    <name>UIMode</name>
    <message>
        <source>Simple</source>
        <translation>Simple</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avanzado</translation>
    </message>
</context>
<context>
    <name>USBDriveWatcher</name>
    <message>
        <source>USB drive</source>
        <translation>Unidad USB</translation>
    </message>
</context>
<context>
    <name>UserDefaults</name>
    <message>
        <source>the settings folder is not answering</source>
        <translation>la carpeta de la configuración no responde</translation>
    </message>
    <message>
        <source>Your settings file couldn&apos;t be read, so every setting is back to its default. The file is kept as %1.</source>
        <extracomment>%1 is the path of the kept file.</extracomment>
        <translation>No se pudo leer tu archivo de configuración, así que toda la configuración volvió a los valores predeterminados. El archivo se guardó como %1.</translation>
    </message>
</context>
<context>
    <name>VolumeEjection</name>
    <message>
        <source>Eject “%1” and the other volumes on its disk?</source>
        <translation>¿Expulsar «%1» y los otros volúmenes de su disco?</translation>
    </message>
    <message>
        <source>These volumes are on the same disk and will be ejected too: %1.</source>
        <translation>Estos volúmenes están en el mismo disco y también se expulsarán: %1.</translation>
    </message>
    <message>
        <source>Eject All</source>
        <translation>Expulsar todo</translation>
    </message>
    <message>
        <source>working in a folder on this disk</source>
        <translation>trabajando en una carpeta de este disco</translation>
    </message>
    <message>
        <source>1 open file</source>
        <translation>1 archivo abierto</translation>
    </message>
    <message>
        <source>%1 open files</source>
        <translation>%1 archivos abiertos</translation>
    </message>
    <message>
        <source>Eject %1</source>
        <extracomment>Spoken name of the eject button of one volume</extracomment>
        <translation>Expulsar %1</translation>
    </message>
    <message>
        <source>Ejecting…</source>
        <translation>Expulsando…</translation>
    </message>
    <message>
        <source>Eject</source>
        <translation>Expulsar</translation>
    </message>
    <message>
        <source>“%1” is in use. Quit what is using it, then eject again.</source>
        <translation>«%1» está en uso. Cierra lo que lo está usando y vuelve a expulsarlo.</translation>
    </message>
</context>
<context>
    <name>VolumeEjector</name>
    <message>
        <source>The storage service (UDisks2) is not available.</source>
        <translation>El servicio de almacenamiento (UDisks2) no está disponible.</translation>
    </message>
    <message>
        <source>This volume is not a drive that can be ejected.</source>
        <translation>Este volumen no es una unidad que se pueda expulsar.</translation>
    </message>
</context>
<context>
    <name>WeeklySummary</name>
    <message>
        <source>1 problem this week</source>
        <translation>1 problema esta semana</translation>
    </message>
    <message>
        <source>No problems this week</source>
        <translation>Ningún problema esta semana</translation>
    </message>
    <message>
        <source>%1 problems this week</source>
        <translation>%1 problemas esta semana</translation>
    </message>
    <message>
        <source>1 fewer than last week</source>
        <translation>1 menos que la semana pasada</translation>
    </message>
    <message>
        <source>1 more than last week</source>
        <translation>1 más que la semana pasada</translation>
    </message>
    <message>
        <source>the same as last week</source>
        <translation>lo mismo que la semana pasada</translation>
    </message>
    <message>
        <source>%1 fewer than last week</source>
        <translation>%1 menos que la semana pasada</translation>
    </message>
    <message>
        <source>%1 more than last week</source>
        <translation>%1 más que la semana pasada</translation>
    </message>
    <message>
        <source>%1 (%2).</source>
        <extracomment>Problems this week, then how that compares with last week</extracomment>
        <translation>%1 (%2).</translation>
    </message>
    <message>
        <source>A quiet week: no problems.</source>
        <translation>Una semana tranquila: ningún problema.</translation>
    </message>
    <message>
        <source>1 problem in the last 7 days, %1 in total.</source>
        <translation>1 problema en los últimos 7 días, %1 en total.</translation>
    </message>
    <message>
        <source>%1 problems in the last 7 days, %2 in total.</source>
        <translation>%1 problemas en los últimos 7 días, %2 en total.</translation>
    </message>
    <message>
        <source>Most affected: %1.</source>
        <translation>Más afectado: %1.</translation>
    </message>
    <message>
        <source>Data used: %1.</source>
        <translation>Datos usados: %1.</translation>
    </message>
    <message>
        <source>1 problem</source>
        <translation>1 problema</translation>
    </message>
    <message>
        <source>No problems</source>
        <translation>Ningún problema</translation>
    </message>
    <message>
        <source>%1 problems</source>
        <translation>%1 problemas</translation>
    </message>
</context>
<context>
    <name>WiFiQuality</name>
    <message>
        <source>strong Wi-Fi</source>
        <extracomment>Wi-Fi signal quality, appended to the Internet status</extracomment>
        <translation>Wi-Fi fuerte</translation>
    </message>
    <message>
        <source>good Wi-Fi</source>
        <extracomment>Wi-Fi signal quality, appended to the Internet status</extracomment>
        <translation>Wi-Fi bueno</translation>
    </message>
    <message>
        <source>weak Wi-Fi</source>
        <extracomment>Wi-Fi signal quality, appended to the Internet status</extracomment>
        <translation>Wi-Fi débil</translation>
    </message>
</context>
<context>
    <name>WidgetPresentation</name>
    <message>
        <source>Open Orlicat to see your computer here.</source>
        <translation>Abre Orlicat para ver tu ordenador aquí.</translation>
    </message>
    <message>
        <source>No reading yet</source>
        <translation>Aún sin lectura</translation>
    </message>
    <message>
        <source>Orlicat is closed · last reading: %1</source>
        <translation>Orlicat está cerrado · última lectura: %1</translation>
    </message>
    <message>
        <source>No new reading since %1</source>
        <translation>Sin lectura nueva desde %1</translation>
    </message>
    <message>
        <source>Updated just now</source>
        <translation>Actualizado ahora mismo</translation>
    </message>
    <message numerus="yes">
        <source>Updated %n min ago</source>
        <translation>
            <numerusform>Actualizado hace %n min</numerusform>
            <numerusform>Actualizado hace %n min</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WidgetProgram</name>
    <message>
        <source>Orlicat widget</source>
        <translation>Widget de Orlicat</translation>
    </message>
    <message>
        <source>Your computer&apos;s state at a glance, in plain words.</source>
        <translation>El estado de tu ordenador de un vistazo, en palabras sencillas.</translation>
    </message>
    <message>
        <source>The widget&apos;s size: small, medium or large.</source>
        <translation>El tamaño del widget: small, medium o large.</translation>
    </message>
    <message>
        <source>Unknown size “%1”: use small, medium or large.</source>
        <translation>Tamaño desconocido “%1”: usa small, medium o large.</translation>
    </message>
</context>
<context>
    <name>WindowChrome</name>
    <message>
        <source>Last 7 days</source>
        <translation>Últimos 7 días</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtrar</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notificaciones</translation>
    </message>
    <message>
        <source>Alert profile</source>
        <translation>Perfil de alertas</translation>
    </message>
</context>
<context>
    <name>WindowSection</name>
    <message>
        <source>Overview</source>
        <translation>Vista general</translation>
    </message>
    <message>
        <source>Processes</source>
        <translation>Procesos</translation>
    </message>
    <message>
        <source>This Computer</source>
        <translation>Este ordenador</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Dispositivos</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Eventos</translation>
    </message>
    <message>
        <source>Weekly summary</source>
        <translation>Resumen semanal</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
</context>
<context>
    <name>WindowSidebar</name>
    <message>
        <source>Monitoring</source>
        <translation>Supervisión</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>This Computer</source>
        <translation>Este ordenador</translation>
    </message>
</context>
</TS>
