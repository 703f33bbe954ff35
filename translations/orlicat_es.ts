<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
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
    <name>DiskMonitor</name>
    <message>
        <source>Disk</source>
        <translation>Disco</translation>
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
    <name>Format</name>
    <message>
        <source>%1min</source>
        <extracomment>Duration in minutes</extracomment>
        <translation>%1min</translation>
    </message>
    <message>
        <source>%1h %2min</source>
        <extracomment>Duration, e.g. 2h 15min</extracomment>
        <translation>%1h %2min</translation>
    </message>
    <message>
        <source>%1d %2h</source>
        <extracomment>Uptime, e.g. 8d 15h</extracomment>
        <translation>%1d %2h</translation>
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
    <name>PingTarget</name>
    <message>
        <source>%1 ms over TCP</source>
        <translation>%1 ms por TCP</translation>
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
</TS>
