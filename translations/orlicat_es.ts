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
    <name>AppBrand</name>
    <message>
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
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
    <name>CoreStrip</name>
    <message>
        <source>Per-core usage</source>
        <translation>Uso por núcleo</translation>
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
    <name>Dialogs</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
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
        <source>Connection</source>
        <translation>Conexión</translation>
    </message>
    <message>
        <source>Connected. Press &quot;Test now&quot; to measure latency.</source>
        <translation>Conectado. Pulsa &quot;Probar ahora&quot; para medir la latencia.</translation>
    </message>
    <message>
        <source>The system isn&apos;t letting Orlicat reach %1. Allow Orlicat to use the local network in your firewall or sandbox settings.</source>
        <translation>El sistema no deja que Orlicat llegue a %1. Permite que Orlicat use la red local en la configuración del cortafuegos o del entorno aislado.</translation>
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
        <source>To find out whether the router is the cause, allow Orlicat to use the local network in your firewall or sandbox settings.</source>
        <translation>Para saber si el router es la causa, permite que Orlicat use la red local en la configuración del cortafuegos o del entorno aislado.</translation>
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
        <source>Other apps may still be online. Check whether a firewall or a management profile is blocking Orlicat.</source>
        <translation>Otras apps pueden seguir conectadas. Comprueba si un cortafuegos o un perfil de gestión está bloqueando Orlicat.</translation>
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
        <source>Allow Orlicat to use the local network in your firewall or sandbox settings.</source>
        <translation>Permite que Orlicat use la red local en la configuración del cortafuegos o del entorno aislado.</translation>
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
</context>
<context>
    <name>Orlicat::AppDelegate</name>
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
    <name>ProblemEvent</name>
    <message>
        <source>ongoing</source>
        <extracomment>An event that hasn&apos;t ended yet</extracomment>
        <translation>en curso</translation>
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
