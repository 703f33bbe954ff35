<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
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
        <translation>Atenção</translation>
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
        <translation>Ponto de acesso</translation>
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
        <translation>Rede</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memória</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Bateria</translation>
    </message>
    <message>
        <source>Thermal</source>
        <translation>Térmico</translation>
    </message>
    <message>
        <source>Processes</source>
        <translation>Processos</translation>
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
        <translation>Tela integrada</translation>
    </message>
    <message>
        <source>External display</source>
        <translation>Tela externa</translation>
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
        <translation>Nenhum</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memória</translation>
    </message>
    <message>
        <source>Latency</source>
        <translation>Latência</translation>
    </message>
    <message>
        <source>Network traffic</source>
        <translation>Tráfego de rede</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Bateria</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatura</translation>
    </message>
    <message>
        <source>Free space</source>
        <translation>Espaço livre</translation>
    </message>
    <message>
        <source>MEM</source>
        <extracomment>Menu bar label: memory</extracomment>
        <translation>MEM</translation>
    </message>
    <message>
        <source>NET</source>
        <extracomment>Menu bar label: network traffic</extracomment>
        <translation>REDE</translation>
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
        <translation>LIVRE</translation>
    </message>
    <message>
        <source>r</source>
        <extracomment>Abbreviation of disk read operations</extracomment>
        <translation>l</translation>
    </message>
    <message>
        <source>w</source>
        <extracomment>Abbreviation of disk write operations</extracomment>
        <translation>g</translation>
    </message>
    <message>
        <source>off</source>
        <extracomment>Menu bar: no connection</extracomment>
        <translation>desl.</translation>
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
        <translation>Empilhado</translation>
    </message>
</context>
<context>
    <name>MeteredKind</name>
    <message>
        <source>Hotspot</source>
        <extracomment>Connection type: Personal Hotspot or cellular</extracomment>
        <translation>Hotspot</translation>
    </message>
    <message>
        <source>Low Data Mode</source>
        <extracomment>Connection type, short label</extracomment>
        <translation>Modo Poucos Dados</translation>
    </message>
</context>
<context>
    <name>MeteredSession</name>
    <message>
        <source>Hotspot · %1 used</source>
        <translation>Hotspot · %1 usados</translation>
    </message>
    <message>
        <source>Low Data Mode · %1 used</source>
        <translation>Modo Poucos Dados · %1 usados</translation>
    </message>
</context>
<context>
    <name>NetworkDetails</name>
    <message>
        <source>Auto-config (PAC)</source>
        <translation>Configuração automática (PAC)</translation>
    </message>
    <message>
        <source>Auto-discovery</source>
        <translation>Descoberta automática</translation>
    </message>
    <message>
        <source>In use</source>
        <extracomment>A VPN or a proxy is active, without naming it</extracomment>
        <translation>Em uso</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>Endereço IP</translation>
    </message>
    <message>
        <source>Subnet mask</source>
        <translation>Máscara de sub-rede</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>DNS</source>
        <translation>DNS</translation>
    </message>
    <message>
        <source>Search domains</source>
        <translation>Domínios de pesquisa</translation>
    </message>
    <message>
        <source>IPv6 address</source>
        <translation>Endereço IPv6</translation>
    </message>
    <message>
        <source>MAC address</source>
        <translation>Endereço MAC</translation>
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
        <translation>Não conectada</translation>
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
        <translation>Rede</translation>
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
        <translation>Fique de olho em: %1.</translation>
    </message>
    <message>
        <source>Needs attention: %1.</source>
        <translation>Precisa de atenção: %1.</translation>
    </message>
    <message>
        <source>Everything looks fine.</source>
        <translation>Tudo parece bem.</translation>
    </message>
    <message>
        <source>Overloaded · %1</source>
        <translation>Sobrecarregado · %1</translation>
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
        <translation>O processador está sob carga pesada</translation>
    </message>
    <message>
        <source>CPU at %1. The system itself is using most of the processor (such as file indexing, system updates, or cooling protection).</source>
        <translation>CPU em %1. O próprio sistema está usando a maior parte do processador (por exemplo, indexação de arquivos, atualizações do sistema ou proteção térmica).</translation>
    </message>
    <message>
        <source>This usually settles on its own. Open System Monitor if it stays high for a long time.</source>
        <translation>Isso costuma se resolver sozinho. Abra o Monitor do Sistema se continuar alto por muito tempo.</translation>
    </message>
    <message>
        <source>CPU at %1. %2 is using the most.</source>
        <translation>CPU em %1. %2 é o que mais usa.</translation>
    </message>
    <message>
        <source>CPU at %1.</source>
        <translation>CPU em %1.</translation>
    </message>
    <message>
        <source>If you don&apos;t need %1 right now, closing it will help.</source>
        <translation>Se você não precisa de %1 agora, fechá-lo vai ajudar.</translation>
    </message>
    <message numerus="yes">
        <source>Restart recommended: your computer has been on for %n days and memory has been piling up.</source>
        <translation>
            <numerusform>Reinicialização recomendada: seu computador está ligado há %n dia e a memória vem se acumulando.</numerusform>
            <numerusform>Reinicialização recomendada: seu computador está ligado há %n dias e a memória vem se acumulando.</numerusform>
        </translation>
    </message>
    <message>
        <source>Closing %1 would free about %2.</source>
        <translation>Fechar %1 liberaria cerca de %2.</translation>
    </message>
    <message>
        <source>Swap grew %1 in 30 minutes.</source>
        <translation>A swap cresceu %1 em 30 minutos.</translation>
    </message>
    <message>
        <source>Swap: %1 on disk.</source>
        <translation>Swap: %1 no disco.</translation>
    </message>
    <message>
        <source>%1 of %2 in use.</source>
        <translation>%1 de %2 em uso.</translation>
    </message>
    <message>
        <source>%1 is using the most.</source>
        <translation>%1 é o que mais usa.</translation>
    </message>
    <message>
        <source>At the limit · %1 free</source>
        <translation>No limite · %1 livres</translation>
    </message>
    <message>
        <source>Getting tight · %1 free</source>
        <translation>Ficando apertado · %1 livres</translation>
    </message>
    <message>
        <source>Memory is at its limit</source>
        <translation>A memória está no limite</translation>
    </message>
    <message>
        <source>Swap on a nearly full disk · %1</source>
        <translation>Swap num disco quase cheio · %1</translation>
    </message>
    <message>
        <source>Memory is spilling onto a nearly full disk</source>
        <translation>A memória está transbordando para um disco quase cheio</translation>
    </message>
    <message>
        <source>%1 of memory moved to disk, and the disk is running out of space. The system may run out of memory for apps.</source>
        <translation>%1 de memória foram movidos para o disco, e o disco está ficando sem espaço. O sistema pode ficar sem memória para os apps.</translation>
    </message>
    <message>
        <source>Rising fast · %1 free</source>
        <translation>Subindo rápido · %1 livres</translation>
    </message>
    <message>
        <source>Memory is rising fast</source>
        <translation>A memória está subindo rápido</translation>
    </message>
    <message>
        <source>+%1 in 5 minutes.</source>
        <translation>+%1 em 5 minutos.</translation>
    </message>
    <message>
        <source>Heavy swap · %1 on disk</source>
        <translation>Swap pesada · %1 no disco</translation>
    </message>
    <message>
        <source>Swap is very large</source>
        <translation>A swap está muito grande</translation>
    </message>
    <message>
        <source>%1 of memory moved to disk (%2 of RAM), %3 of it in 30 minutes.</source>
        <translation>%1 de memória foram movidos para o disco (%2 da RAM), %3 deles em 30 minutos.</translation>
    </message>
    <message>
        <source>%1 of memory moved to disk (%2 of RAM). Apps you switch back to may be slow.</source>
        <translation>%1 de memória foram movidos para o disco (%2 da RAM). Os apps aos quais você voltar podem ficar lentos.</translation>
    </message>
    <message>
        <source>Swap growing · +%1 in 30 min</source>
        <translation>Swap crescendo · +%1 em 30 min</translation>
    </message>
    <message>
        <source>Swap is growing fast</source>
        <translation>A swap está crescendo rápido</translation>
    </message>
    <message>
        <source>%1 of memory moved to disk in 30 minutes, %2 in all.</source>
        <translation>%1 de memória foram movidos para o disco em 30 minutos, %2 no total.</translation>
    </message>
    <message>
        <source>Comfortable · %1 free</source>
        <translation>Confortável · %1 livres</translation>
    </message>
    <message>
        <source>%1 is not responding.</source>
        <translation>%1 não está respondendo.</translation>
    </message>
    <message>
        <source>“%1” is connected at USB 2 speed, the slowest in use today. If it&apos;s a fast drive, another cable, port, or hub can make it many times faster.</source>
        <translation>“%1” está conectado na velocidade USB 2, a mais lenta em uso hoje. Se for um drive rápido, outro cabo, porta ou hub pode deixá-lo muitas vezes mais rápido.</translation>
    </message>
    <message>
        <source>“%1” uses a scaled resolution, which adds work for the graphics chip. Its “Default” resolution in Settings → Displays lightens the load.</source>
        <translation>“%1” usa uma resolução escalada, o que dá mais trabalho ao chip gráfico. A resolução “Padrão” em Configurações → Telas alivia a carga.</translation>
    </message>
    <message>
        <source>%1 external displays use scaled resolutions, which adds work for the graphics chip. Their “Default” resolution in Settings → Displays lightens the load.</source>
        <translation>%1 telas externas usam resoluções escaladas, o que dá mais trabalho ao chip gráfico. A resolução “Padrão” em Configurações → Telas alivia a carga.</translation>
    </message>
</context>
<context>
    <name>Orlicat::ContextMenu</name>
    <message>
        <source>Open Orlicat</source>
        <translation>Abrir o Orlicat</translation>
    </message>
    <message>
        <source>Open Window</source>
        <translation>Abrir janela</translation>
    </message>
    <message>
        <source>Quit Orlicat</source>
        <translation>Sair do Orlicat</translation>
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
        <translation>Desconhecido</translation>
    </message>
    <message>
        <source>Your computer is cool and running at full speed.</source>
        <translation>Seu computador está frio e funcionando em velocidade máxima.</translation>
    </message>
    <message>
        <source>Your computer is warming up. Nothing is slowed down yet.</source>
        <translation>Seu computador está esquentando. Nada foi desacelerado ainda.</translation>
    </message>
    <message>
        <source>Your computer is hot and slowing itself down. Close heavy apps and give it air.</source>
        <translation>Seu computador está quente e está se desacelerando. Feche apps pesados e deixe-o ventilar.</translation>
    </message>
    <message>
        <source>Your computer is too hot and running at reduced speed. Save your work and let it cool.</source>
        <translation>Seu computador está quente demais e funcionando em velocidade reduzida. Salve seu trabalho e deixe-o esfriar.</translation>
    </message>
    <message>
        <source>The system didn&apos;t report a thermal state.</source>
        <translation>O sistema não informou um estado térmico.</translation>
    </message>
    <message>
        <source>Fan off</source>
        <translation>Ventoinha desligada</translation>
    </message>
    <message>
        <source>Fan %1 rpm</source>
        <extracomment>%1 is the fastest fan&apos;s speed</extracomment>
        <translation>Ventoinha %1 rpm</translation>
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
        <translation>Processador</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memória</translation>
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
        <translation>Bateria</translation>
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
        <translation>%1 ms via TCP</translation>
    </message>
</context>
<context>
    <name>ProcessSort</name>
    <message>
        <source>Memory</source>
        <translation>Memória</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Rede</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>Energy</source>
        <translation>Energia</translation>
    </message>
    <message>
        <source>Collecting data…</source>
        <translation>Coletando dados…</translation>
    </message>
    <message>
        <source>No app is sending or receiving data right now.</source>
        <translation>Nenhum app está enviando ou recebendo dados agora.</translation>
    </message>
    <message>
        <source>No app is reading or writing to the disk right now.</source>
        <translation>Nenhum app está lendo ou gravando no disco agora.</translation>
    </message>
</context>
<context>
    <name>UIMode</name>
    <message>
        <source>Simple</source>
        <translation>Simples</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avançado</translation>
    </message>
</context>
<context>
    <name>USBDriveWatcher</name>
    <message>
        <source>USB drive</source>
        <translation>Unidade USB</translation>
    </message>
</context>
<context>
    <name>WiFiQuality</name>
    <message>
        <source>strong Wi-Fi</source>
        <extracomment>Wi-Fi signal quality, appended to the Internet status</extracomment>
        <translation>Wi-Fi forte</translation>
    </message>
    <message>
        <source>good Wi-Fi</source>
        <extracomment>Wi-Fi signal quality, appended to the Internet status</extracomment>
        <translation>Wi-Fi bom</translation>
    </message>
    <message>
        <source>weak Wi-Fi</source>
        <extracomment>Wi-Fi signal quality, appended to the Internet status</extracomment>
        <translation>Wi-Fi fraco</translation>
    </message>
</context>
</TS>
