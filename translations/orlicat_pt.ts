<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
<context>
    <name>ActiveProcessesBlock</name>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Show process details</source>
        <translation>Mostrar detalhes do processo</translation>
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
        <translation>Atenção</translation>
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
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Work</source>
        <extracomment>Alert profile</extracomment>
        <translation>Trabalho</translation>
    </message>
    <message>
        <source>Gaming</source>
        <extracomment>Alert profile</extracomment>
        <translation>Jogos</translation>
    </message>
</context>
<context>
    <name>AlertShortcutRows</name>
    <message>
        <source>None</source>
        <translation>Nenhum</translation>
    </message>
    <message>
        <source>%1 (missing)</source>
        <translation>%1 (em falta)</translation>
    </message>
    <message>
        <source>This script is no longer in the scripts folder, so nothing will run. Pick another one or None.</source>
        <translation>Este script não está mais na pasta de scripts, então nada será executado. Escolha outro ou Nenhum.</translation>
    </message>
    <message>
        <source>Runs when a critical alert notification is sent, at most once every 10 minutes, and never while notifications are muted. The script receives only the area, the level and the notification title.</source>
        <translation>É executado quando uma notificação de alerta crítico é enviada, no máximo uma vez a cada 10 minutos, e nunca com as notificações silenciadas. O script recebe só a área, o nível e o título da notificação.</translation>
    </message>
    <message>
        <source>it is a link</source>
        <translation>é um link</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation>pertence a outro usuário</translation>
    </message>
    <message>
        <source>other users can change it</source>
        <translation>outros usuários podem alterá-lo</translation>
    </message>
    <message>
        <source>it is not a file or folder of the right kind</source>
        <translation>não é um arquivo ou pasta do tipo certo</translation>
    </message>
    <message>
        <source>it is missing</source>
        <translation>não existe</translation>
    </message>
    <message>
        <source>Scripts are the executable files in %1. One runs only when the file (never a link) and every folder and link on the way up to your home are yours and nobody else can change them.</source>
        <translation>Os scripts são os arquivos executáveis em %1. Um script só é executado quando o arquivo (nunca um link) e todas as pastas e links no caminho até a sua pasta pessoal são seus e ninguém mais pode alterá-los.</translation>
    </message>
    <message>
        <source>No script will run: %1 is refused because %2.</source>
        <translation>Nenhum script será executado: %1 foi recusado porque %2.</translation>
    </message>
    <message>
        <source>%1 is not offered: %2.</source>
        <translation>%1 não é oferecido: %2.</translation>
    </message>
</context>
<context>
    <name>AppBrand</name>
    <message>
        <source>Version %1</source>
        <translation>Versão %1</translation>
    </message>
</context>
<context>
    <name>AppIntentHost</name>
    <message>
        <source>Settings can&apos;t be saved (%1). The change is lost when Orlicat quits.</source>
        <extracomment>%1 is the system&apos;s reason, such as &quot;No space left on device&quot;.</extracomment>
        <translation>Não é possível salvar as configurações (%1). A alteração se perde quando o Orlicat for encerrado.</translation>
    </message>
    <message>
        <source>Settings can&apos;t be saved yet (%1). The change is in effect and is saved as soon as the disk allows; if Orlicat quits before then, it is lost.</source>
        <extracomment>%1 is the system&apos;s reason, such as &quot;No space left on device&quot;.</extracomment>
        <translation>Ainda não é possível salvar as configurações (%1). A alteração já vale e é salva assim que o disco permitir; se o Orlicat for encerrado antes disso, ela se perde.</translation>
    </message>
    <message>
        <source>Latency to %1: %2.</source>
        <translation>Latência para %1: %2.</translation>
    </message>
    <message>
        <source>%1 didn&apos;t answer.</source>
        <translation>%1 não respondeu.</translation>
    </message>
    <message>
        <source>No internet connection.</source>
        <translation>Sem conexão com a internet.</translation>
    </message>
    <message>
        <source>The test didn&apos;t finish in time. Try again in a moment.</source>
        <translation>O teste não terminou a tempo. Tente de novo daqui a pouco.</translation>
    </message>
    <message>
        <source>This connection is metered (%1).</source>
        <translation>Esta conexão é limitada (%1).</translation>
    </message>
    <message>
        <source>Notifications are back on.</source>
        <translation>As notificações foram reativadas.</translation>
    </message>
    <message>
        <source>The 1-hour mute is off.</source>
        <translation>O silêncio de 1 hora foi desativado.</translation>
    </message>
    <message>
        <source>Alert profile: %1.</source>
        <translation>Perfil de alertas: %1.</translation>
    </message>
    <message>
        <source>That profile no longer exists. Choose another one.</source>
        <translation>Esse perfil não existe mais. Escolha outro.</translation>
    </message>
    <message>
        <source>Notifications are on.</source>
        <translation>As notificações estão ativadas.</translation>
    </message>
    <message>
        <source>Notifications muted by Do Not Disturb or by &quot;orlicat focus --mute&quot; (&quot;orlicat focus&quot; ends it)</source>
        <translation>Notificações silenciadas pelo Não incomodar ou por &quot;orlicat focus --mute&quot; (&quot;orlicat focus&quot; termina isso)</translation>
    </message>
    <message>
        <source>This computer has no %1 page: Orlicat finds nothing to show there.</source>
        <extracomment>%1 is the page name as typed: battery, gpu…</extracomment>
        <translation>Este computador não tem a página %1: o Orlicat não encontra nada para mostrar nela.</translation>
    </message>
    <message>
        <source>The folder %1 is not answering.</source>
        <extracomment>%1 is a folder of the user&apos;s home, such as /home/ana/.config</extracomment>
        <translation>A pasta %1 não está respondendo.</translation>
    </message>
    <message>
        <source>No alert profile is called &quot;%1&quot;. &quot;orlicat profiles&quot; lists them.</source>
        <translation>Nenhum perfil de alerta se chama &quot;%1&quot;. &quot;orlicat profiles&quot; lista os perfis.</translation>
    </message>
</context>
<context>
    <name>AutostartEntry</name>
    <message>
        <source>Cannot create the folder %1.</source>
        <translation>Não é possível criar a pasta %1.</translation>
    </message>
    <message>
        <source>The program&apos;s path contains control characters.</source>
        <translation>O caminho do programa contém caracteres de controle.</translation>
    </message>
</context>
<context>
    <name>BatteryHealthTrend</name>
    <message>
        <source>Up 1 point in %1</source>
        <translation>Subiu 1 ponto em %1</translation>
    </message>
    <message>
        <source>Up %1 points in %2</source>
        <translation>Subiu %1 pontos em %2</translation>
    </message>
    <message>
        <source>Down 1 point in %1</source>
        <translation>Desceu 1 ponto em %1</translation>
    </message>
    <message>
        <source>Down %1 points in %2</source>
        <translation>Desceu %1 pontos em %2</translation>
    </message>
    <message>
        <source>Unchanged since %1</source>
        <translation>Inalterada desde %1</translation>
    </message>
</context>
<context>
    <name>BatteryPage</name>
    <message>
        <source>While Power Saver is on, Orlicat measures less often to save energy.</source>
        <translation>Enquanto a Economia de energia estiver ativa, o Orlicat mede com menos frequência para economizar energia.</translation>
    </message>
    <message>
        <source>Charge</source>
        <translation>Carga</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Potência</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatura</translation>
    </message>
    <message>
        <source>Battery health over time</source>
        <translation>Saúde da bateria ao longo do tempo</translation>
    </message>
    <message>
        <source>Accessory batteries</source>
        <translation>Baterias de acessórios</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>Carregando</translation>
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
        <translation>Saúde</translation>
    </message>
    <message>
        <source>Computer using</source>
        <translation>Consumo do computador</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Bateria</translation>
    </message>
    <message>
        <source>Whole computer</source>
        <translation>Computador inteiro</translation>
    </message>
    <message>
        <source>Using energy now</source>
        <translation>Usando energia agora</translation>
    </message>
    <message>
        <source>Using battery now</source>
        <translation>Usando a bateria agora</translation>
    </message>
    <message>
        <source>Not available: the system doesn&apos;t report the energy each app uses.</source>
        <translation>Não disponível: o sistema não informa a energia que cada app usa.</translation>
    </message>
    <message>
        <source>Collecting data…</source>
        <translation>Coletando dados…</translation>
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
        <translation>Usuário</translation>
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
        <translation>Desligado</translation>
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
        <translation>Arquivos CSV (*.csv)</translation>
    </message>
    <message>
        <source>The export failed</source>
        <translation>A exportação falhou</translation>
    </message>
</context>
<context>
    <name>CSVExporter</name>
    <message>
        <source>The file “%1” could not be saved: %2</source>
        <translation>Não foi possível salvar o arquivo “%1”: %2</translation>
    </message>
</context>
<context>
    <name>CanvasChart</name>
    <message>
        <source>limit</source>
        <translation>limite</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>The session bus is not answering: Orlicat could not be asked.</source>
        <translation>O barramento da sessão não está respondendo: não foi possível perguntar ao Orlicat.</translation>
    </message>
    <message>
        <source>Usage: %1 [options] [link...]</source>
        <translation>Uso: %1 [opções] [link...]</translation>
    </message>
    <message>
        <source>Keeps a quiet watch over your computer and speaks up when something is wrong.</source>
        <translation>Vigia discretamente seu computador e avisa quando algo está errado.</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Opções:</translation>
    </message>
    <message>
        <source>Shows this help.</source>
        <translation>Mostra esta ajuda.</translation>
    </message>
    <message>
        <source>Shows the version.</source>
        <translation>Mostra a versão.</translation>
    </message>
    <message>
        <source>Links, opened in Orlicat&apos;s window:</source>
        <translation>Links, abertos na janela do Orlicat:</translation>
    </message>
    <message>
        <source>The overview</source>
        <translation>A visão geral</translation>
    </message>
    <message>
        <source>The events</source>
        <translation>Os eventos</translation>
    </message>
    <message>
        <source>The weekly summary</source>
        <translation>O resumo semanal</translation>
    </message>
    <message>
        <source>One area: %1</source>
        <extracomment>%1 lists the area names, which stay in English: network, cpu, memory…</extracomment>
        <translation>Uma área: %1</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>Tente &apos;%1 --help&apos; para mais informações.</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>opção desconhecida &apos;%1&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not an orlicat:// link</source>
        <translation>&apos;%1&apos; não é um link orlicat://</translation>
    </message>
    <message>
        <source>       %1 &lt;command&gt; [arguments]</source>
        <translation>       %1 &lt;comando&gt; [argumentos]</translation>
    </message>
    <message>
        <source>Commands for the running Orlicat:</source>
        <translation>Comandos para o Orlicat em execução:</translation>
    </message>
    <message>
        <source>Also shows the answer as a desktop notification, for the desktop&apos;s menu.</source>
        <translation>Mostra também a resposta numa notificação da área de trabalho, para o menu da área de trabalho.</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>comando desconhecido &apos;%1&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; goes before a command</source>
        <translation>&apos;%1&apos; vem antes de um comando</translation>
    </message>
</context>
<context>
    <name>ConnectionBadge</name>
    <message>
        <source>Hotspot</source>
        <extracomment>Connection type: hotspot or mobile data</extracomment>
        <translation>Hotspot</translation>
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
        <translation>%1 desde %2</translation>
    </message>
    <message>
        <source>Wi-Fi signal</source>
        <translation>Sinal Wi-Fi</translation>
    </message>
    <message>
        <source>Open network</source>
        <comment>Wi-Fi security value: network without a password</comment>
        <translation>Rede aberta</translation>
    </message>
    <message>
        <source>Noise</source>
        <translation>Ruído</translation>
    </message>
    <message>
        <source>Link rate</source>
        <translation>Taxa do link</translation>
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
        <translation>Frequência</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Segurança</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Verificando…</translation>
    </message>
    <message>
        <source>Not checked on this connection</source>
        <translation>Não verificado nesta conexão</translation>
    </message>
    <message>
        <source>Couldn&apos;t check</source>
        <translation>Não foi possível verificar</translation>
    </message>
    <message>
        <source>Wi-Fi network</source>
        <translation>Rede Wi-Fi</translation>
    </message>
    <message>
        <source>Public IP address</source>
        <translation>Endereço IP público</translation>
    </message>
    <message>
        <source>Check now</source>
        <translation>Verificar agora</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Verificar de novo</translation>
    </message>
    <message>
        <source>Public IPv6 address</source>
        <translation>Endereço IPv6 público</translation>
    </message>
    <message>
        <source>Connection details</source>
        <translation>Detalhes da conexão</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Sem conexão</translation>
    </message>
</context>
<context>
    <name>ConnectionPath</name>
    <message>
        <source>not checked</source>
        <comment>Connection path, spoken state of a stop</comment>
        <translation>não verificado</translation>
    </message>
    <message>
        <source>working</source>
        <comment>Connection path, spoken state of a stop</comment>
        <translation>funcionando</translation>
    </message>
    <message>
        <source>needs attention</source>
        <comment>Connection path, spoken state of a stop</comment>
        <translation>precisa de atenção</translation>
    </message>
    <message>
        <source>problem</source>
        <comment>Connection path, spoken state of a stop</comment>
        <translation>problema</translation>
    </message>
    <message>
        <source>Strong signal</source>
        <comment>Connection path: Wi-Fi signal</comment>
        <translation>Sinal forte</translation>
    </message>
    <message>
        <source>Good signal</source>
        <comment>Connection path: Wi-Fi signal</comment>
        <translation>Sinal bom</translation>
    </message>
    <message>
        <source>Weak signal</source>
        <comment>Connection path: Wi-Fi signal</comment>
        <translation>Sinal fraco</translation>
    </message>
    <message>
        <source>Working</source>
        <comment>Connection path: this stop is fine</comment>
        <translation>Funcionando</translation>
    </message>
    <message>
        <source>Blocked by the system</source>
        <comment>Connection path: the system denies Orlicat network access</comment>
        <translation>Bloqueado pelo sistema</translation>
    </message>
    <message>
        <source>Connected</source>
        <comment>Connection path: Wi-Fi or cable is connected</comment>
        <translation>Conectado</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desligado</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Não conectado</translation>
    </message>
    <message>
        <source>No response</source>
        <comment>Connection path: this stop does not answer</comment>
        <translation>Sem resposta</translation>
    </message>
    <message>
        <source>VPN is off</source>
        <comment>Connection path: the connection needs a VPN that is off</comment>
        <translation>A VPN está desconectada</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Rede</translation>
    </message>
    <message>
        <source>VPN</source>
        <translation>VPN</translation>
    </message>
    <message>
        <source>This computer</source>
        <translation>Este computador</translation>
    </message>
    <message>
        <source>Router</source>
        <translation>Roteador</translation>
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
        <translation>Abra o Orlicat primeiro e tente de novo.</translation>
    </message>
    <message>
        <source>Another user&apos;s program holds Orlicat&apos;s name on this bus; nothing was sent to it.</source>
        <translation>Um programa de outro usuário ocupa o nome do Orlicat neste barramento; nada foi enviado a ele.</translation>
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
        <translation>Dados por dia</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Upload</translation>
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
    <name>DeviceGroupView</name>
    <message>
        <source>None connected.</source>
        <translation>Nenhum conectado.</translation>
    </message>
</context>
<context>
    <name>DeviceMonitor</name>
    <message>
        <source>Unknown device</source>
        <translation>Dispositivo desconhecido</translation>
    </message>
    <message>
        <source>WPA3 Enterprise</source>
        <translation>WPA3 Empresarial</translation>
    </message>
    <message>
        <source>WPA3 Personal</source>
        <translation>WPA3 Pessoal</translation>
    </message>
    <message>
        <source>WPA2 Enterprise</source>
        <translation>WPA2 Empresarial</translation>
    </message>
    <message>
        <source>WPA Enterprise</source>
        <translation>WPA Empresarial</translation>
    </message>
    <message>
        <source>WPA2 Personal</source>
        <translation>WPA2 Pessoal</translation>
    </message>
    <message>
        <source>WPA Personal</source>
        <translation>WPA Pessoal</translation>
    </message>
</context>
<context>
    <name>DevicesPage</name>
    <message>
        <source>Looks like %1</source>
        <translation>Parece %1</translation>
    </message>
    <message>
        <source>scaled</source>
        <extracomment>A display drawn at a lower resolution than its panel&apos;s</extracomment>
        <translation>redimensionado</translation>
    </message>
    <message>
        <source>Rendered at %1 for a %2 panel</source>
        <translation>Renderizado em %1 para um painel de %2</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>Teclado</translation>
    </message>
    <message>
        <source>Mouse</source>
        <translation>Mouse</translation>
    </message>
    <message>
        <source>Game controller</source>
        <translation>Controle de jogo</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Áudio</translation>
    </message>
    <message>
        <source>Accessory</source>
        <translation>Acessório</translation>
    </message>
    <message>
        <source>Input and output</source>
        <translation>Entrada e saída</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Saída</translation>
    </message>
    <message>
        <source>Built-in</source>
        <extracomment>An audio device inside the computer</extracomment>
        <translation>Integrado</translation>
    </message>
    <message>
        <source>Other</source>
        <extracomment>An audio device connected some other way</extracomment>
        <translation>Outro</translation>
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
        <translation>Rede</translation>
    </message>
    <message>
        <source>Drive on a USB 2 connection</source>
        <translation>Unidade em uma conexão USB 2</translation>
    </message>
    <message>
        <source>Displays</source>
        <translation>Monitores</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Bateria</translation>
    </message>
    <message>
        <source>Accessory batteries</source>
        <translation>Baterias de acessórios</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>Carregando</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>Armazenamento</translation>
    </message>
    <message>
        <source>%1 free</source>
        <extracomment>Free space of a volume, e.g. &quot;12 GB free&quot;</extracomment>
        <translation>%1 livres</translation>
    </message>
</context>
<context>
    <name>DiagnosticReport</name>
    <message>
        <source>Current status</source>
        <translation>Estado atual</translation>
    </message>
    <message>
        <source>No process readings yet.</source>
        <translation>Ainda sem leituras de processos.</translation>
    </message>
    <message>
        <source>Top processes by CPU</source>
        <translation>Processos que mais usam a CPU</translation>
    </message>
    <message>
        <source>Top processes by memory</source>
        <translation>Processos que mais usam memória</translation>
    </message>
    <message>
        <source>Recent events</source>
        <translation>Eventos recentes</translation>
    </message>
    <message>
        <source>No problems recorded.</source>
        <translation>Nenhum problema registrado.</translation>
    </message>
    <message>
        <source>ongoing</source>
        <extracomment>An event that hasn&apos;t ended yet</extracomment>
        <translation>em andamento</translation>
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
        <translation>OK</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Pesquisar</translation>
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
        <translation>g</translation>
    </message>
    <message>
        <source>%1%2 / %3%4</source>
        <extracomment>Disk operations per second, read then write: &quot;12 R / 3 W&quot;</extracomment>
        <translation>%1%2 / %3%4</translation>
    </message>
    <message>
        <source>+ %1 temporary space the system can free automatically.</source>
        <translation>+ %1 de espaço temporário que o sistema pode liberar automaticamente.</translation>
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
        <translation>Dados escritos</translation>
    </message>
    <message>
        <source>Data read</source>
        <translation>Dados lidos</translation>
    </message>
    <message>
        <source>Power-on time</source>
        <translation>Tempo ligado</translation>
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
        <translation>Livre</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Open files</source>
        <translation>Arquivos abertos</translation>
    </message>
    <message>
        <source>External disks</source>
        <translation>Discos externos</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>Capacidade</translation>
    </message>
    <message>
        <source>Drive health</source>
        <translation>Saúde da unidade</translation>
    </message>
    <message>
        <source>IOPS read / write</source>
        <translation>IOPS leitura / escrita</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Leitura</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Escrita</translation>
    </message>
    <message>
        <source>Using the disk now</source>
        <translation>Usando o disco agora</translation>
    </message>
    <message>
        <source>No app is reading or writing to the disk right now.</source>
        <translation>Nenhum app está lendo ou gravando no disco agora.</translation>
    </message>
</context>
<context>
    <name>DiskSpaceBlock</name>
    <message>
        <source>Analyze “%1” again</source>
        <translation>Analisar “%1” novamente</translation>
    </message>
    <message>
        <source>The folder you analyzed last time is no longer available. Choose it again.</source>
        <translation>A pasta que você analisou da última vez não está mais disponível. Escolha-a de novo.</translation>
    </message>
    <message>
        <source>Scanning… %1 item</source>
        <translation>Analisando… %1 item</translation>
    </message>
    <message>
        <source>Scanning… %1 items</source>
        <translation>Analisando… %1 itens</translation>
    </message>
    <message>
        <source>%1 in %2 item</source>
        <translation>%1 em %2 item</translation>
    </message>
    <message>
        <source>%1 in %2 items</source>
        <translation>%1 em %2 itens</translation>
    </message>
    <message>
        <source>%1 other item</source>
        <translation>%1 outro item</translation>
    </message>
    <message>
        <source>%1 other items</source>
        <translation>%1 outros itens</translation>
    </message>
    <message>
        <source>This folder is empty.</source>
        <translation>Esta pasta está vazia.</translation>
    </message>
    <message>
        <source>Stopped before finishing, so the list and the total are incomplete.</source>
        <translation>Parado antes de terminar, então a lista e o total estão incompletos.</translation>
    </message>
    <message>
        <source>%1 item couldn&apos;t be read because the system protects it, so the total may be higher.</source>
        <translation>Não foi possível ler %1 item porque o sistema o protege, então o total pode ser maior.</translation>
    </message>
    <message>
        <source>%1 items couldn&apos;t be read because the system protects them, so the total may be higher.</source>
        <translation>Não foi possível ler %1 itens porque o sistema os protege, então o total pode ser maior.</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Mostrar em Arquivos</translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation>Mover para a Lixeira…</translation>
    </message>
    <message>
        <source>Space by folder</source>
        <translation>Espaço por pasta</translation>
    </message>
    <message>
        <source>Choose folder…</source>
        <translation>Escolher pasta…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Back</source>
        <extracomment>Button that goes back to the folder above</extracomment>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>Move “%1” to the Trash?</source>
        <translation>Mover “%1” para a Lixeira?</translation>
    </message>
    <message>
        <source>It takes up %1. You can put it back from the Trash if you change your mind.</source>
        <translation>Ocupa %1. Você pode restaurá-lo da Lixeira se mudar de ideia.</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Mover para a Lixeira</translation>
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
    <name>EventDelivery</name>
    <message>
        <source>Notified</source>
        <translation>Notificado</translation>
    </message>
    <message>
        <source>Notified when the silence ended</source>
        <translation>Notificado quando o silêncio terminou</translation>
    </message>
    <message>
        <source>Not notified: notifications are off</source>
        <translation>Não notificado: as notificações estão desligadas</translation>
    </message>
    <message>
        <source>Not notified: only critical problems notify</source>
        <translation>Não notificado: só os problemas críticos notificam</translation>
    </message>
    <message>
        <source>Not notified: muted for 1 hour</source>
        <translation>Não notificado: silenciado durante 1 hora</translation>
    </message>
    <message>
        <source>Not notified: quiet hours</source>
        <translation>Não notificado: horas de silêncio</translation>
    </message>
    <message>
        <source>Not notified: too soon after the last warning</source>
        <translation>Não notificado: demasiado cedo após o último aviso</translation>
    </message>
    <message>
        <source>Not notified: the system isn&apos;t allowing notifications</source>
        <translation>Não notificado: o sistema não está a permitir notificações</translation>
    </message>
    <message>
        <source>Not notified: muted by Do Not Disturb</source>
        <translation>Não notificado: silenciado por Não incomodar</translation>
    </message>
</context>
<context>
    <name>FolderShortcut</name>
    <message>
        <source>Downloads</source>
        <extracomment>Folder name</extracomment>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>Desktop</source>
        <extracomment>Folder name</extracomment>
        <translation>Área de trabalho</translation>
    </message>
    <message>
        <source>Documents</source>
        <extracomment>Folder name</extracomment>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>Home</source>
        <extracomment>The user&apos;s home folder</extracomment>
        <translation>Pasta pessoal</translation>
    </message>
</context>
<context>
    <name>FolderTrash</name>
    <message>
        <source>You don&apos;t have permission to move “%1” to the Trash.</source>
        <translation>Você não tem permissão para mover “%1” para a Lixeira.</translation>
    </message>
    <message>
        <source>This item changed or is no longer there, so nothing was moved.</source>
        <translation>Este item foi alterado ou não existe mais, então nada foi movido.</translation>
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
        <translation>1 ano</translation>
    </message>
    <message>
        <source>%1 years</source>
        <translation>%1 anos</translation>
    </message>
    <message>
        <source>1 month</source>
        <translation>1 mês</translation>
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
        <translation>1 dia</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 dias</translation>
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
        <translation>Memória em uso</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modelo</translation>
    </message>
    <message>
        <source>Memory allocated</source>
        <translation>Memória alocada</translation>
    </message>
</context>
<context>
    <name>IntentCommand</name>
    <message>
        <source>Tells how the computer is doing.</source>
        <translation>Diz como está o computador.</translation>
    </message>
    <message>
        <source>Lists the alert profiles.</source>
        <translation>Lista os perfis de alertas.</translation>
    </message>
    <message>
        <source>Changes the alert profile.</source>
        <translation>Muda o perfil de alertas.</translation>
    </message>
    <message>
        <source>Mutes notifications for 1 hour.</source>
        <translation>Silencia as notificações durante 1 hora.</translation>
    </message>
    <message>
        <source>Turns notifications back on.</source>
        <translation>Reativa as notificações.</translation>
    </message>
    <message>
        <source>Opens a page: %1.</source>
        <extracomment>%1 lists the page names, which stay in English: overview, network…</extracomment>
        <translation>Abre uma página: %1.</translation>
    </message>
    <message>
        <source>Opens the popover, as a click on the tray icon does.</source>
        <translation>Abre o painel, como um clique no ícone da bandeja.</translation>
    </message>
    <message>
        <source>Tests the latency of the connection.</source>
        <translation>Testa a latência da conexão.</translation>
    </message>
    <message>
        <source>Sets what Do Not Disturb would: a profile, muted notifications.</source>
        <translation>Aplica o que o Não incomodar aplicaria: um perfil, notificações silenciadas.</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argumento inesperado &apos;%1&apos;</translation>
    </message>
    <message>
        <source>&apos;profile&apos; needs a profile id or name</source>
        <translation>&apos;profile&apos; precisa do id ou do nome de um perfil</translation>
    </message>
    <message>
        <source>unknown page &apos;%1&apos;; the pages are: %2</source>
        <translation>página desconhecida &apos;%1&apos;; as páginas são: %2</translation>
    </message>
    <message>
        <source>&apos;--profile&apos; needs a profile id or name</source>
        <translation>&apos;--profile&apos; precisa do id ou do nome de um perfil</translation>
    </message>
    <message>
        <source>&apos;mute&apos; mutes notifications for 1 hour and takes no duration</source>
        <translation>&apos;mute&apos; silencia as notificações durante 1 hora e não aceita duração</translation>
    </message>
</context>
<context>
    <name>KeyCombo</name>
    <message>
        <source>Orlicat can&apos;t use that key.</source>
        <translation>O Orlicat não pode usar essa tecla.</translation>
    </message>
    <message>
        <source>Use at least two of Ctrl, Alt and Super.</source>
        <translation>Use pelo menos duas das teclas Ctrl, Alt e Super.</translation>
    </message>
    <message>
        <source>Your desktop already uses that shortcut.</source>
        <translation>Seu ambiente de trabalho já usa esse atalho.</translation>
    </message>
    <message>
        <source>That shortcut is already in use.</source>
        <translation>Esse atalho já está em uso.</translation>
    </message>
    <message>
        <source>Not active: another app is using it.</source>
        <translation>Inativo: outro app está usando esse atalho.</translation>
    </message>
    <message>
        <source>Not active: this combination can&apos;t be used. Choose another one.</source>
        <translation>Inativo: esta combinação não pode ser usada. Escolha outra.</translation>
    </message>
    <message>
        <source>A global shortcut isn&apos;t available on this desktop. In your desktop&apos;s keyboard settings, add a custom shortcut that runs “orlicat popover”.</source>
        <translation>Atalhos globais não estão disponíveis neste ambiente de trabalho. Nas configurações de teclado do ambiente de trabalho, adicione um atalho personalizado que execute “orlicat popover”.</translation>
    </message>
</context>
<context>
    <name>LatencyControl</name>
    <message>
        <source>Test latency</source>
        <translation>Testar latência</translation>
    </message>
</context>
<context>
    <name>LatencyControls</name>
    <message>
        <source>Testing…</source>
        <translation>Testando…</translation>
    </message>
    <message>
        <source>Test now</source>
        <translation>Testar agora</translation>
    </message>
    <message>
        <source>Measured %1</source>
        <translation>Medido às %1</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Mín.</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Média</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Máx.</translation>
    </message>
    <message>
        <source>Jitter</source>
        <translation>Variação</translation>
    </message>
    <message>
        <source>Packet loss</source>
        <translation>Perda de pacotes</translation>
    </message>
    <message>
        <source>While Power Saver is on, automatic tests run every %1 s.</source>
        <translation>Com a Economia de energia ativa, os testes automáticos são feitos a cada %1 s.</translation>
    </message>
    <message>
        <source>Always on sends one ping per second to every target while Orlicat is running.</source>
        <translation>Sempre ativo envia um ping por segundo a cada destino enquanto o Orlicat estiver aberto.</translation>
    </message>
    <message>
        <source>Testing %1/%2…</source>
        <translation>Testando %1/%2…</translation>
    </message>
    <message numerus="yes">
        <source>Detailed test (%n pings)</source>
        <translation>
            <numerusform>Teste detalhado (%n ping)</numerusform>
            <numerusform>Teste detalhado (%n pings)</numerusform>
        </translation>
    </message>
    <message>
        <source>Automatic test</source>
        <translation>Teste automático</translation>
    </message>
</context>
<context>
    <name>LatencySeries</name>
    <message>
        <source>Router</source>
        <translation>Roteador</translation>
    </message>
</context>
<context>
    <name>LinkOpener</name>
    <message>
        <source>Copy Link</source>
        <translation>Copiar link</translation>
    </message>
    <message>
        <source>No browser opened the link. You can copy it and open it yourself:</source>
        <translation>Nenhum navegador abriu o link. Você pode copiá-lo e abri-lo você mesmo:</translation>
    </message>
    <message>
        <source>Orlicat found no system monitor to open. Your distribution&apos;s software center offers one.</source>
        <translation>O Orlicat não encontrou nenhum monitor do sistema para abrir. A central de programas da sua distribuição oferece um.</translation>
    </message>
    <message>
        <source>Orlicat found no system monitor to open. Its own Processes page lists what runs, and your distribution&apos;s software center offers a system monitor.</source>
        <translation>O Orlicat não encontrou nenhum monitor do sistema para abrir. A própria página Processos dele mostra o que está rodando, e a central de programas da sua distribuição oferece um monitor do sistema.</translation>
    </message>
    <message>
        <source>Show Processes</source>
        <translation>Mostrar Processos</translation>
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
        <translation>Região</translation>
    </message>
    <message>
        <source>Time zone</source>
        <translation>Fuso horário</translation>
    </message>
    <message>
        <source>Currency</source>
        <translation>Moeda</translation>
    </message>
    <message>
        <source>US</source>
        <translation>EUA</translation>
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
        <translation>Sistema de medida</translation>
    </message>
    <message>
        <source>First day of week</source>
        <translation>Primeiro dia da semana</translation>
    </message>
    <message>
        <source>SD card slot</source>
        <translation>Entrada para cartão SD</translation>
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
        <translation>Omite o número de série, o nome do computador, o usuário, os nomes dos volumes, o nome da rede Wi-Fi e os endereços da rede (IP, roteador, DNS, MAC). Uma VPN ou um proxy só é indicado como em uso.</translation>
    </message>
    <message>
        <source>Copy without identifiers</source>
        <translation>Copiar sem identificadores</translation>
    </message>
    <message>
        <source>Copy full diagnostic</source>
        <translation>Copiar diagnóstico completo</translation>
    </message>
    <message>
        <source>Copy full diagnostic without identifiers</source>
        <translation>Copiar diagnóstico completo sem identificadores</translation>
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
        <translation>Armazenamento</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Bateria</translation>
    </message>
    <message>
        <source>Displays</source>
        <translation>Monitores</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Rede</translation>
    </message>
    <message>
        <source>Peripherals</source>
        <translation>Periféricos</translation>
    </message>
    <message>
        <source>Language &amp; Region</source>
        <translation>Idioma e região</translation>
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
        <translation>Processador</translation>
    </message>
    <message>
        <source>Cores</source>
        <translation>Núcleos</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memória</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Número de série</translation>
    </message>
    <message>
        <source>%1 (%2 performance, %3 efficiency)</source>
        <extracomment>Cores line: total (performance, efficiency)</extracomment>
        <translation>%1 (%2 de desempenho, %3 de eficiência)</translation>
    </message>
    <message>
        <source>Computer name</source>
        <translation>Nome do computador</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Usuário</translation>
    </message>
    <message>
        <source>Uptime</source>
        <translation>Tempo ligado</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>Capacidade</translation>
    </message>
    <message>
        <source>Available</source>
        <translation>Disponível</translation>
    </message>
    <message>
        <source>Drive health</source>
        <translation>Saúde da unidade</translation>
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
        <translation>Saúde</translation>
    </message>
    <message>
        <source>Design capacity</source>
        <translation>Capacidade de projeto</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Power adapter</source>
        <translation>Carregador</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Conexão</translation>
    </message>
    <message>
        <source>Wi-Fi network</source>
        <translation>Rede Wi-Fi</translation>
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
        <translation>Frequência</translation>
    </message>
    <message>
        <source>Link rate</source>
        <translation>Taxa do link</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Câmera</translation>
    </message>
    <message>
        <source>Cameras</source>
        <translation>Câmeras</translation>
    </message>
    <message>
        <source>Card reader</source>
        <translation>Leitor de cartões</translation>
    </message>
    <message>
        <source>Public IP address</source>
        <translation>Endereço IP público</translation>
    </message>
    <message>
        <source>Public IPv6 address</source>
        <translation>Endereço IPv6 público</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Computador</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>About Orlicat</source>
        <translation>Sobre o Orlicat</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Configurações…</translation>
    </message>
    <message>
        <source>Quit Orlicat</source>
        <translation>Encerrar o Orlicat</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Desfazer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refazer</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Colar</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Visualizar</translation>
    </message>
    <message>
        <source>Toggle Sidebar</source>
        <translation>Mostrar/ocultar barra lateral</translation>
    </message>
    <message>
        <source>Test Now</source>
        <translation>Testar agora</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Janela</translation>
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
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Orlicat Help</source>
        <translation>Ajuda do Orlicat</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Política de privacidade</translation>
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
        <translation>Memória em uso</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Pressão</translation>
    </message>
    <message>
        <source>Swap files: %1</source>
        <translation>Arquivos de swap: %1</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Livre</translation>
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
        <translation>Modo de Dados Reduzidos</translation>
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
        <translation>Modo de Dados Reduzidos · %1 usados</translation>
    </message>
</context>
<context>
    <name>MoreMenuEntries</name>
    <message>
        <source>Open Window</source>
        <translation>Abrir janela</translation>
    </message>
    <message>
        <source>This Computer</source>
        <translation>Este computador</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Dispositivos</translation>
    </message>
    <message>
        <source>Disk Space…</source>
        <translation>Espaço em disco…</translation>
    </message>
    <message>
        <source>Test Internet Speed…</source>
        <translation>Testar velocidade da internet…</translation>
    </message>
    <message>
        <source>Trace Route…</source>
        <translation>Rastrear rota…</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Eventos</translation>
    </message>
    <message>
        <source>Weekly Summary</source>
        <translation>Resumo semanal</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Configurações…</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Verificar atualizações…</translation>
    </message>
    <message>
        <source>Simple View</source>
        <translation>Visão simples</translation>
    </message>
    <message>
        <source>Show Details</source>
        <translation>Mostrar detalhes</translation>
    </message>
    <message>
        <source>Open System Monitor</source>
        <translation>Abrir o Monitor do Sistema</translation>
    </message>
    <message>
        <source>Quit Orlicat</source>
        <translation>Encerrar o Orlicat</translation>
    </message>
</context>
<context>
    <name>MuteControl</name>
    <message>
        <source>Mute notifications</source>
        <translation>Silenciar notificações</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desligado</translation>
    </message>
    <message>
        <source>Until %1</source>
        <extracomment>The mute&apos;s end, a time of day such as 14:05.</extracomment>
        <translation>Até as %1</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ligado</translation>
    </message>
</context>
<context>
    <name>NetworkAppsBlock</name>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Data used</source>
        <translation>Dados usados</translation>
    </message>
    <message>
        <source>Counted while Orlicat is running. Includes traffic inside your local network.</source>
        <translation>Contado enquanto o Orlicat está em execução. Inclui o tráfego dentro da sua rede local.</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Agora</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Hoje</translation>
    </message>
    <message>
        <source>This connection</source>
        <translation>Esta conexão</translation>
    </message>
    <message>
        <source>Per-process network traffic counts TCP only: UDP traffic (and QUIC, which runs over UDP) is not available per process.</source>
        <translation>O tráfego de rede por processo conta só TCP: o tráfego UDP (e QUIC, que usa UDP) não está disponível por processo.</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Período</translation>
    </message>
    <message>
        <source>Using the network now</source>
        <translation>Usando a rede agora</translation>
    </message>
    <message>
        <source>No app is sending or receiving data right now.</source>
        <translation>Nenhum app está enviando ou recebendo dados agora.</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>Used the most data today</source>
        <translation>Usaram mais dados hoje</translation>
    </message>
    <message>
        <source>No app has used data today yet. Orlicat counts while it is running.</source>
        <translation>Nenhum app usou dados hoje ainda. O Orlicat conta enquanto está em execução.</translation>
    </message>
    <message>
        <source>Used the most data on this connection</source>
        <translation>Usaram mais dados nesta conexão</translation>
    </message>
    <message>
        <source>No app has used data on this connection yet.</source>
        <translation>Nenhum app usou dados nesta conexão ainda.</translation>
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
    <name>NetworkPage</name>
    <message>
        <source>Orlicat only sends pings when you press &quot;Test now&quot; in the Network page or in the popover.</source>
        <translation>O Orlicat só envia pings quando você pressiona &quot;Testar agora&quot; na página Rede ou no painel.</translation>
    </message>
    <message>
        <source>Not measured yet</source>
        <translation>Ainda não medido</translation>
    </message>
    <message>
        <source>Latency</source>
        <translation>Latência</translation>
    </message>
    <message>
        <source>Wi-Fi signal</source>
        <translation>Sinal Wi-Fi</translation>
    </message>
    <message>
        <source>Network traffic</source>
        <translation>Tráfego de rede</translation>
    </message>
    <message>
        <source>Data per day</source>
        <translation>Dados por dia</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>no reply</source>
        <comment>Router or DNS check: nothing answered</comment>
        <translation>sem resposta</translation>
    </message>
    <message>
        <source>Packet loss</source>
        <translation>Perda de pacotes</translation>
    </message>
    <message>
        <source>Jitter</source>
        <translation>Variação</translation>
    </message>
    <message>
        <source>Data today</source>
        <translation>Dados hoje</translation>
    </message>
    <message>
        <source>Router</source>
        <translation>Roteador</translation>
    </message>
    <message>
        <source>DNS lookup</source>
        <translation>Consulta DNS</translation>
    </message>
    <message>
        <source>%1 doesn&apos;t answer pings. Its time is how long a TCP connection (port %2) takes to open, which is a different measure.</source>
        <translation>%1 não responde a pings. O tempo mostrado é quanto uma conexão TCP (porta %2) leva para abrir, o que é outra medida.</translation>
    </message>
    <message>
        <source>Measured only when you press &quot;Test now&quot;. Turn on Automatic test to follow latency over time.</source>
        <translation>Medido só quando você pressiona &quot;Testar agora&quot;. Ative o Teste automático para acompanhar a latência ao longo do tempo.</translation>
    </message>
    <message>
        <source>Counted only while Orlicat is running, on the connection in use.</source>
        <translation>Contado só enquanto o Orlicat está em execução, na conexão em uso.</translation>
    </message>
</context>
<context>
    <name>NoTrayAdvice</name>
    <message>
        <source>GNOME shows tray icons only with an extension: turn on “AppIndicator and KStatusNotifierItem Support” in Extensions, and Orlicat&apos;s icon appears in the top bar.</source>
        <translation>O GNOME só mostra ícones de bandeja com uma extensão: ative “AppIndicator and KStatusNotifierItem Support” em Extensões, e o ícone do Orlicat aparece na barra superior.</translation>
    </message>
    <message>
        <source>Add the System Tray widget to a panel (right-click the panel, then Add Widgets); Orlicat&apos;s icon shows in it, or among its hidden icons.</source>
        <translation>Adicione o widget Bandeja do sistema a um painel (clique com o botão direito no painel e depois em Adicionar widgets); o ícone do Orlicat aparece nela ou entre os ícones ocultos.</translation>
    </message>
    <message>
        <source>Add the Status Tray Plugin to a panel (right-click the panel, then Panel → Add New Items); Orlicat&apos;s icon shows in it.</source>
        <translation>Adicione o plugin Bandeja de status a um painel (clique com o botão direito no painel e depois em Painel → Adicionar novos itens); o ícone do Orlicat aparece nele.</translation>
    </message>
    <message>
        <source>Add &quot;tray&quot; to the modules of waybar&apos;s configuration and reload waybar; Orlicat&apos;s icon shows in the bar.</source>
        <translation>Adicione &quot;tray&quot; aos módulos da configuração do waybar e recarregue o waybar; o ícone do Orlicat aparece na barra.</translation>
    </message>
    <message>
        <source>Add a system tray to a panel of your desktop to reach Orlicat from its icon; a desktop without a panel can run a small tray such as trayer or stalonetray. Until then, open Orlicat from the applications menu.</source>
        <translation>Adicione uma bandeja do sistema a um painel da sua área de trabalho para chegar ao Orlicat pelo ícone; uma área de trabalho sem painel pode rodar uma pequena bandeja como o trayer ou o stalonetray. Até lá, abra o Orlicat pelo menu de aplicativos.</translation>
    </message>
    <message>
        <source>swaybar shows tray icons unless its bar block in sway&apos;s configuration says &quot;tray_output none&quot;: remove that line and reload sway; Orlicat&apos;s icon shows in the bar.</source>
        <translation>O swaybar mostra ícones de bandeja, a menos que o bloco bar da configuração do sway diga &quot;tray_output none&quot;: remova essa linha e recarregue o sway; o ícone do Orlicat aparece na barra.</translation>
    </message>
    <message>
        <source>sway shows no bar now: add a bar block to sway&apos;s configuration and reload sway; swaybar shows Orlicat&apos;s icon in its tray. Until then, open Orlicat from the applications menu.</source>
        <translation>O sway não mostra nenhuma barra agora: adicione um bloco bar à configuração do sway e recarregue o sway; o swaybar mostra o ícone do Orlicat na bandeja dele. Até lá, abra o Orlicat pelo menu de aplicativos.</translation>
    </message>
    <message>
        <source>This Wayland desktop has no system tray, and tray programs made for X11 such as trayer cannot run in it. Open Orlicat from the applications menu; its window shows every alert.</source>
        <translation>Esta área de trabalho Wayland não tem bandeja do sistema, e programas de bandeja feitos para o X11, como o trayer, não rodam nela. Abra o Orlicat pelo menu de aplicativos; a janela dele mostra todos os alertas.</translation>
    </message>
</context>
<context>
    <name>OnboardingView</name>
    <message>
        <source>Welcome to Orlicat</source>
        <translation>Bem-vindo ao Orlicat</translation>
    </message>
    <message>
        <source>A quiet watch over your computer. It shows what matters in plain words and only speaks up when something is wrong.</source>
        <translation>Uma vigilância discreta do seu computador. Mostra o que importa em palavras simples e só se manifesta quando algo está errado.</translation>
    </message>
    <message>
        <source>Internet</source>
        <translation>Internet</translation>
    </message>
    <message>
        <source>Checks your connection and tells you if your computer goes offline. Test how fast it responds whenever you like, or turn on automatic tests in Settings.</source>
        <translation>Verifica sua conexão e avisa se o computador ficar offline. Teste a rapidez da resposta quando quiser ou ative os testes automáticos nas Configurações.</translation>
    </message>
    <message>
        <source>Processor</source>
        <translation>Processador</translation>
    </message>
    <message>
        <source>Shows how busy the processor is and which app is working hardest, so you can tell why the fans spin or the computer feels slow.</source>
        <translation>Mostra quão ocupado está o processador e qual app trabalha mais, para entender por que os ventiladores giram ou o computador parece lento.</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memória</translation>
    </message>
    <message>
        <source>Tracks how much memory apps are using. When it runs out, everything gets slower; Orlicat warns you before that happens.</source>
        <translation>Acompanha quanta memória os apps usam. Quando ela acaba, tudo fica mais lento; o Orlicat avisa antes que isso aconteça.</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>Keeps an eye on free space and disk activity. A nearly full disk is one of the most common reasons a computer slows down.</source>
        <translation>Vigia o espaço livre e a atividade do disco. Um disco quase cheio é uma das razões mais comuns para um computador ficar lento.</translation>
    </message>
    <message>
        <source>In the tray</source>
        <translation>Na bandeja</translation>
    </message>
    <message>
        <source>The icon stays neutral while all is well and changes color when something needs attention. Choose up to 3 indicators in Settings, and switch to Advanced mode for charts and details.</source>
        <translation>O ícone fica neutro enquanto tudo está bem e muda de cor quando algo precisa de atenção. Escolha até 3 indicadores nas Configurações e mude para o modo Avançado para ver gráficos e detalhes.</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Agora não</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Pular</translation>
    </message>
    <message>
        <source>Enable notifications</source>
        <translation>Ativar notificações</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Próximo</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>In this window</source>
        <translation>Nesta janela</translation>
    </message>
    <message>
        <source>Until a tray shows Orlicat, open it from the applications menu: this window tells the same, and its sidebar marks what needs attention.</source>
        <translation>Até uma bandeja mostrar o Orlicat, abra-o pelo menu de aplicativos: esta janela diz o mesmo, e a barra lateral assinala o que precisa de atenção.</translation>
    </message>
</context>
<context>
    <name>Orlicat::AboutBox</name>
    <message>
        <source>Proprietary software. Qt %1 is used under the GNU LGPL version 3.</source>
        <translation>Software proprietário. O Qt %1 é usado sob a GNU LGPL versão 3.</translation>
    </message>
</context>
<context>
    <name>Orlicat::AdvancedDashboard</name>
    <message>
        <source>Open System Monitor</source>
        <translation>Abrir o Monitor do Sistema</translation>
    </message>
    <message>
        <source>Time range</source>
        <translation>Intervalo de tempo</translation>
    </message>
    <message>
        <source>Every section is hidden. Choose what to show in Settings.</source>
        <translation>Todas as seções estão ocultas. Escolha o que mostrar nas Configurações.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Encerrar</translation>
    </message>
</context>
<context>
    <name>Orlicat::AdviceActionButton</name>
    <message>
        <source>Force quit…</source>
        <translation>Forçar encerramento…</translation>
    </message>
    <message>
        <source>Quit %1…</source>
        <translation>Encerrar %1…</translation>
    </message>
    <message>
        <source>Don&apos;t show again for this drive</source>
        <translation>Não mostrar de novo para esta unidade</translation>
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
        <source>The system itself is using most of the processor (such as file indexing, system updates, or cooling protection).</source>
        <translation>O próprio sistema está usando a maior parte do processador (por exemplo, indexação de arquivos, atualizações do sistema ou proteção térmica).</translation>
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
        <translation>Swap em um disco quase cheio · %1</translation>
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
    <message>
        <source>The battery is draining about %1 times as fast as usual.</source>
        <translation>A bateria está descarregando cerca de %1 vezes mais rápido que o normal.</translation>
    </message>
    <message>
        <source>%1 is using the most energy right now.</source>
        <translation>%1 é o que mais usa energia agora.</translation>
    </message>
    <message>
        <source>The computer is using about %1, more than the %2 charger can supply, so the battery covers the rest. A more powerful charger, or another cable, keeps up.</source>
        <translation>O computador está usando cerca de %1, mais do que o carregador de %2 consegue fornecer, então a bateria cobre o resto. Um carregador mais potente, ou outro cabo, dá conta.</translation>
    </message>
    <message>
        <source>The charge went from %1 to %2 in the last %3 minutes with the %4 charger plugged in: it can&apos;t keep up with what the computer is using. Try a more powerful charger or another cable.</source>
        <translation>A carga foi de %1 para %2 nos últimos %3 minutos com o carregador de %4 conectado: ele não acompanha o que o computador está usando. Tente um carregador mais potente ou outro cabo.</translation>
    </message>
    <message>
        <source>The charge went from %1 to %2 in the last %3 minutes with the charger plugged in: it can&apos;t keep up with what the computer is using. Try a more powerful charger or another cable.</source>
        <translation>A carga foi de %1 para %2 nos últimos %3 minutos com o carregador conectado: ele não acompanha o que o computador está usando. Tente um carregador mais potente ou outro cabo.</translation>
    </message>
    <message>
        <source>This battery now holds about %1 of its original charge, so it runs for less time.</source>
        <translation>Esta bateria agora guarda cerca de %1 da carga original, então dura menos tempo.</translation>
    </message>
    <message>
        <source>This battery has been through %1 charge cycles, more than the %2 it was designed for.</source>
        <translation>Esta bateria já passou por %1 ciclos de carga, mais do que os %2 para os quais foi projetada.</translation>
    </message>
    <message>
        <source>%1 is at %2. Charge it soon.</source>
        <translation>%1 está em %2. Carregue em breve.</translation>
    </message>
    <message>
        <source>%1 is at %2, and %3 more accessories are low. Charge them soon.</source>
        <translation>%1 está em %2, e mais %3 acessórios estão com pouca carga. Carregue-os em breve.</translation>
    </message>
    <message>
        <source>The battery is warm (%1). The system may slow charging to protect it.</source>
        <translation>A bateria está quente (%1). O sistema pode carregar mais devagar para protegê-la.</translation>
    </message>
    <message>
        <source>On power, losing charge · %1</source>
        <translation>Na tomada, perdendo carga · %1</translation>
    </message>
    <message>
        <source>Charging · %1</source>
        <translation>Carregando · %1</translation>
    </message>
    <message>
        <source>On power · %1</source>
        <translation>Na tomada · %1</translation>
    </message>
    <message>
        <source>On battery · %1</source>
        <translation>Na bateria · %1</translation>
    </message>
    <message>
        <source>%1 · %2 left</source>
        <translation>%1 · restam %2</translation>
    </message>
    <message>
        <source>Power Saver</source>
        <translation>Economia de energia</translation>
    </message>
    <message>
        <source>Closing %1 can extend battery life.</source>
        <translation>Fechar %1 pode prolongar a bateria.</translation>
    </message>
    <message>
        <source>Battery is low</source>
        <translation>Bateria fraca</translation>
    </message>
    <message>
        <source>%1 remaining. Plug in soon.</source>
        <translation>%1 restantes. Conecte à tomada em breve.</translation>
    </message>
    <message>
        <source>Hotspot · %1 used, over your limit</source>
        <translation>Hotspot · %1 usados, acima do seu limite</translation>
    </message>
    <message>
        <source>Low Data Mode · %1 used, over your limit</source>
        <translation>Modo de Dados Reduzidos · %1 usados, acima do seu limite</translation>
    </message>
    <message>
        <source>Data limit for this connection passed</source>
        <translation>Limite de dados desta conexão ultrapassado</translation>
    </message>
    <message>
        <source>%1 used on this connection since %2 (limit %3).</source>
        <translation>%1 usados nesta conexão desde %2 (limite %3).</translation>
    </message>
    <message>
        <source>Heavy data use · %1 today</source>
        <translation>Uso intenso de dados · %1 hoje</translation>
    </message>
    <message>
        <source>Data usage is high today</source>
        <translation>O uso de dados está alto hoje</translation>
    </message>
    <message>
        <source>%1 used today (limit %2).</source>
        <translation>%1 usados hoje (limite %2).</translation>
    </message>
    <message>
        <source>Open the Disk page and use Space by folder to see what takes up the most room.</source>
        <translation>Abra a página Disco e use Espaço por pasta para ver o que ocupa mais lugar.</translation>
    </message>
    <message>
        <source>The system also holds %1 of temporary space it can reclaim when needed.</source>
        <translation>O sistema também guarda %1 de espaço temporário que pode liberar quando necessário.</translation>
    </message>
    <message>
        <source>Almost full · %1 free</source>
        <translation>Quase cheio · %1 livres</translation>
    </message>
    <message>
        <source>Getting full · %1 free</source>
        <translation>Enchendo · %1 livres</translation>
    </message>
    <message>
        <source>Filling up · %1 free</source>
        <translation>Enchendo rápido · %1 livres</translation>
    </message>
    <message>
        <source>Disk is filling up</source>
        <translation>O disco está enchendo</translation>
    </message>
    <message>
        <source>At this pace, under 5% free in about %1 on %2.</source>
        <translation>Neste ritmo, menos de 5% livre em cerca de %1 em %2.</translation>
    </message>
    <message>
        <source>Plenty of space · %1 free</source>
        <translation>Bastante espaço · %1 livres</translation>
    </message>
    <message>
        <source>Disk is almost full</source>
        <translation>O disco está quase cheio</translation>
    </message>
    <message>
        <source>Only %1 free (%2) on %3.</source>
        <translation>Apenas %1 livres (%2) em %3.</translation>
    </message>
    <message>
        <source>“%1” is almost full · %2 free</source>
        <translation>“%1” está quase cheio · %2 livres</translation>
    </message>
    <message>
        <source>%1 external disks are almost full</source>
        <translation>%1 discos externos estão quase cheios</translation>
    </message>
    <message>
        <source>An external disk is almost full</source>
        <translation>Um disco externo está quase cheio</translation>
    </message>
    <message>
        <source>Make room on it before copying more. To stop these warnings, turn off external disk alerts in Settings → Alert thresholds.</source>
        <translation>Libere espaço nele antes de copiar mais. Para parar estes avisos, desative os alertas de disco externo em Configurações → Limites de alerta.</translation>
    </message>
    <message>
        <source>Drive problem · back up your files</source>
        <translation>Problema no disco · faça backup dos arquivos</translation>
    </message>
    <message>
        <source>Your computer&apos;s SSD reported a problem</source>
        <translation>O SSD do computador relatou um problema</translation>
    </message>
    <message>
        <source>Your computer&apos;s SSD reported a hardware warning. Back up your files right away.</source>
        <translation>O SSD do computador relatou um aviso de hardware. Faça backup dos arquivos agora mesmo.</translation>
    </message>
    <message>
        <source>Back up your files right away, then have the drive checked.</source>
        <translation>Faça backup dos arquivos agora mesmo e depois mande verificar o disco.</translation>
    </message>
    <message>
        <source>Your SSD has used %1% of its rated lifespan. Keep your backups up to date.</source>
        <translation>Seu SSD já usou %1% da vida útil estimada. Mantenha seus backups em dia.</translation>
    </message>
    <message>
        <source>Hardware warning · back up your files right away</source>
        <translation>Aviso de hardware · faça backup dos arquivos agora</translation>
    </message>
    <message>
        <source>Hardware warning</source>
        <translation>Aviso de hardware</translation>
    </message>
    <message>
        <source>Healthy · %1% of estimated lifespan used · %2 written</source>
        <translation>Saudável · %1% da vida útil estimada usada · %2 gravados</translation>
    </message>
    <message>
        <source>Healthy · %1% used</source>
        <translation>Saudável · %1% usado</translation>
    </message>
    <message>
        <source>Showing wear · %1% of estimated lifespan used · %2 written</source>
        <translation>Com desgaste · %1% da vida útil estimada usada · %2 gravados</translation>
    </message>
    <message>
        <source>Showing wear · %1% used</source>
        <translation>Com desgaste · %1% usado</translation>
    </message>
    <message>
        <source>The graphics chip is under heavy load</source>
        <translation>O chip gráfico está sob carga pesada</translation>
    </message>
    <message>
        <source>GPU at %1.</source>
        <translation>GPU em %1.</translation>
    </message>
    <message>
        <source>CPU %1</source>
        <translation>CPU %1</translation>
    </message>
    <message>
        <source>Over your limit</source>
        <translation>Acima do seu limite</translation>
    </message>
    <message>
        <source>GPU %1</source>
        <translation>GPU %1</translation>
    </message>
    <message>
        <source>CPU at %1. Your limit is %2.</source>
        <translation>CPU a %1. Seu limite é %2.</translation>
    </message>
    <message>
        <source>The system is slowing the computer down to cool it.</source>
        <translation>O sistema está deixando o computador mais lento para resfriá-lo.</translation>
    </message>
    <message>
        <source>Your computer is running hot</source>
        <translation>O computador está esquentando</translation>
    </message>
    <message>
        <source>%1 is using the most processor.</source>
        <translation>%1 é o que mais usa o processador.</translation>
    </message>
    <message>
        <source>Closing or pausing %1 should help cool the computer down. Keep vents clear.</source>
        <translation>Fechar ou pausar %1 deve ajudar a resfriar o computador. Mantenha as saídas de ar livres.</translation>
    </message>
    <message>
        <source>Pause heavy tasks for a moment and keep the computer&apos;s vents clear.</source>
        <translation>Pause as tarefas pesadas por um momento e mantenha as saídas de ar do computador livres.</translation>
    </message>
    <message>
        <source>%1 used %2.</source>
        <translation>%1 usou %2.</translation>
    </message>
    <message>
        <source>If you don&apos;t need %1 right now, pausing or closing it will save data.</source>
        <translation>Se você não precisa de %1 agora, pausar ou fechar economiza dados.</translation>
    </message>
    <message>
        <source>Right now, %1 is using the most (%2).</source>
        <translation>Agora, %1 é o que mais usa (%2).</translation>
    </message>
    <message>
        <source>VPN disconnected</source>
        <translation>VPN desconectada</translation>
    </message>
    <message>
        <source>Your VPN disconnected while the computer stayed online.</source>
        <translation>Sua VPN desconectou enquanto o computador continuou online.</translation>
    </message>
    <message>
        <source>Connect the VPN in Settings → Network, or in the VPN&apos;s own app.</source>
        <translation>Conecte a VPN em Configurações → Rede, ou no próprio app da VPN.</translation>
    </message>
    <message>
        <source>The Wi-Fi signal is weak, which is the likely cause. Move closer to the router, or use a cable.</source>
        <translation>O sinal de Wi-Fi está fraco, que é a causa provável. Chegue mais perto do roteador ou use um cabo.</translation>
    </message>
    <message>
        <source>No response, probably the weak Wi-Fi</source>
        <translation>Sem resposta, provavelmente o Wi-Fi fraco</translation>
    </message>
    <message>
        <source>Connected, but nothing gets through</source>
        <translation>Conectado, mas nada passa</translation>
    </message>
    <message>
        <source>Your router isn&apos;t responding</source>
        <translation>Seu roteador não está respondendo</translation>
    </message>
    <message>
        <source>Router fine, internet not responding</source>
        <translation>Roteador ok, internet sem resposta</translation>
    </message>
    <message>
        <source>Internet isn&apos;t responding</source>
        <translation>A internet não está respondendo</translation>
    </message>
    <message>
        <source>Connected to the network, but %1 isn&apos;t answering.</source>
        <translation>Conectado à rede, mas %1 não responde.</translation>
    </message>
    <message>
        <source>Connected to the network, but no ping reaches %1.</source>
        <translation>Conectado à rede, mas nenhum ping chega a %1.</translation>
    </message>
    <message>
        <source>Connected · not measured</source>
        <translation>Conectado · não medido</translation>
    </message>
    <message>
        <source>Connected · measuring</source>
        <translation>Conectado · medindo</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Conexão</translation>
    </message>
    <message>
        <source>Connected. Press &quot;Test now&quot; to measure latency.</source>
        <translation>Conectado. Clique em &quot;Testar agora&quot; para medir a latência.</translation>
    </message>
    <message>
        <source>The system isn&apos;t letting Orlicat reach %1. Check this computer&apos;s firewall rules (nftables, ufw or firewalld) for outgoing connections to your local network.</source>
        <translation>O sistema não está deixando o Orlicat alcançar %1. Verifique as regras de firewall deste computador (nftables, ufw ou firewalld) para conexões de saída para a sua rede local.</translation>
    </message>
    <message>
        <source>Response time is %1 (limit %2 ms).</source>
        <translation>O tempo de resposta é %1 (limite %2 ms).</translation>
    </message>
    <message>
        <source>Stable · %1</source>
        <translation>Estável · %1</translation>
    </message>
    <message>
        <source>Internet is slow</source>
        <translation>A internet está lenta</translation>
    </message>
    <message>
        <source>Very slow, probably the weak Wi-Fi · %1</source>
        <translation>Muito lenta, provavelmente o Wi-Fi fraco · %1</translation>
    </message>
    <message>
        <source>Slow, probably the weak Wi-Fi · %1</source>
        <translation>Lenta, provavelmente o Wi-Fi fraco · %1</translation>
    </message>
    <message>
        <source>Very slow on your network · %1</source>
        <translation>Muito lenta na sua rede · %1</translation>
    </message>
    <message>
        <source>Slow on your network · %1</source>
        <translation>Lenta na sua rede · %1</translation>
    </message>
    <message>
        <source>Very slow beyond your router · %1</source>
        <translation>Muito lenta além do seu roteador · %1</translation>
    </message>
    <message>
        <source>Slow beyond your router · %1</source>
        <translation>Lenta além do seu roteador · %1</translation>
    </message>
    <message>
        <source>Very slow · %1</source>
        <translation>Muito lenta · %1</translation>
    </message>
    <message>
        <source>Slow · %1</source>
        <translation>Lenta · %1</translation>
    </message>
    <message>
        <source>The connection is losing packets (%1%).</source>
        <translation>A conexão está perdendo pacotes (%1%).</translation>
    </message>
    <message>
        <source>To find out whether the router is the cause, allow pings: the system setting net.ipv4.ping_group_range must include your group, as it does on most desktop systems.</source>
        <translation>Para saber se o roteador é a causa, permita pings: a configuração do sistema net.ipv4.ping_group_range precisa incluir o seu grupo, como acontece na maioria dos sistemas de desktop.</translation>
    </message>
    <message>
        <source>Your router answers normally, so the problem is beyond it: your provider or the VPN. Turn the VPN off to compare.</source>
        <translation>Seu roteador responde normalmente, então o problema está além dele: seu provedor ou a VPN. Desligue a VPN para comparar.</translation>
    </message>
    <message>
        <source>Your router answers normally, so the problem is beyond it, with your internet provider. Restarting the modem may help; if it continues, contact the provider.</source>
        <translation>Seu roteador responde normalmente, então o problema está além dele, no seu provedor de internet. Reiniciar o modem pode ajudar; se continuar, fale com o provedor.</translation>
    </message>
    <message>
        <source>Your router stopped answering. Check the Wi-Fi or the cable, and restart the router if it continues.</source>
        <translation>Seu roteador parou de responder. Verifique o Wi-Fi ou o cabo e reinicie o roteador se continuar.</translation>
    </message>
    <message>
        <source>The trouble starts between your computer and the router. Move closer to the router or check the cable; restarting the router may help.</source>
        <translation>O problema começa entre o computador e o roteador. Chegue mais perto do roteador ou verifique o cabo; reiniciar o roteador pode ajudar.</translation>
    </message>
    <message>
        <source>Automatic tests are paused because Low Data Mode is on for this network. &quot;Test now&quot; still works.</source>
        <translation>Os testes automáticos estão pausados porque o Modo de Dados Reduzidos está ativo nesta rede. &quot;Testar agora&quot; continua funcionando.</translation>
    </message>
    <message>
        <source>Automatic tests are paused while you&apos;re on a hotspot, to save its data. &quot;Test now&quot; still works.</source>
        <translation>Os testes automáticos ficam pausados enquanto você usa um hotspot, para economizar os dados dele. &quot;Testar agora&quot; continua funcionando.</translation>
    </message>
    <message>
        <source>The Wi-Fi signal is weak here. Moving closer to the router should make the connection faster and steadier.</source>
        <translation>O sinal de Wi-Fi está fraco aqui. Chegar mais perto do roteador deve deixar a conexão mais rápida e estável.</translation>
    </message>
    <message>
        <source>The system is blocking Orlicat</source>
        <translation>O sistema está bloqueando o Orlicat</translation>
    </message>
    <message>
        <source>Orlicat can&apos;t check the internet</source>
        <translation>O Orlicat não consegue verificar a internet</translation>
    </message>
    <message>
        <source>Other apps may still be online. Check whether a firewall rule or a security policy on this computer is blocking Orlicat.</source>
        <translation>Outros apps podem continuar online. Verifique se uma regra de firewall ou uma política de segurança deste computador está bloqueando o Orlicat.</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Sem conexão</translation>
    </message>
    <message>
        <source>Internet is down</source>
        <translation>A internet caiu</translation>
    </message>
    <message>
        <source>Your computer has no network connection.</source>
        <translation>O computador não tem conexão de rede.</translation>
    </message>
    <message>
        <source>No connection · VPN is off</source>
        <translation>Sem conexão · VPN desconectada</translation>
    </message>
    <message>
        <source>This computer only goes online through a VPN, and the VPN is off.</source>
        <translation>Este computador só fica online por uma VPN, e a VPN está desconectada.</translation>
    </message>
    <message>
        <source>The system isn&apos;t letting Orlicat use the local network, so it can&apos;t tell whether the internet is working.</source>
        <translation>O sistema não está deixando o Orlicat usar a rede local, então ele não sabe se a internet está funcionando.</translation>
    </message>
    <message>
        <source>Check this computer&apos;s firewall rules (nftables, ufw or firewalld) for outgoing connections to your local network.</source>
        <translation>Verifique as regras de firewall deste computador (nftables, ufw ou firewalld) para conexões de saída para a sua rede local.</translation>
    </message>
    <message>
        <source>The system isn&apos;t letting Orlicat use Wi-Fi, so it can&apos;t tell whether the internet is working.</source>
        <translation>O sistema não está deixando o Orlicat usar o Wi-Fi, então ele não sabe se a internet está funcionando.</translation>
    </message>
    <message>
        <source>The system isn&apos;t letting Orlicat use cellular data, so it can&apos;t tell whether the internet is working.</source>
        <translation>O sistema não está deixando o Orlicat usar dados móveis, então ele não sabe se a internet está funcionando.</translation>
    </message>
    <message>
        <source>No connection · Wi-Fi is off</source>
        <translation>Sem conexão · Wi-Fi desligado</translation>
    </message>
    <message>
        <source>Wi-Fi is turned off, and no cable is connected.</source>
        <translation>O Wi-Fi está desligado e nenhum cabo está conectado.</translation>
    </message>
    <message>
        <source>Turn Wi-Fi on from the panel or in Settings → Wi-Fi, or plug in a network cable.</source>
        <translation>Ligue o Wi-Fi pelo painel ou em Configurações → Wi-Fi, ou conecte um cabo de rede.</translation>
    </message>
    <message>
        <source>Connected, but websites may not open</source>
        <translation>Conectado, mas os sites podem não abrir</translation>
    </message>
    <message>
        <source>Websites aren&apos;t opening</source>
        <translation>Os sites não estão abrindo</translation>
    </message>
    <message>
        <source>The internet answers, but website names aren&apos;t being looked up: the DNS server isn&apos;t responding.</source>
        <translation>A internet responde, mas os nomes dos sites não estão sendo encontrados: o servidor DNS não está respondendo.</translation>
    </message>
    <message>
        <source>The internet answers, but website names aren&apos;t being looked up: the DNS server answers every lookup with an error or &quot;no such name&quot;.</source>
        <translation>A internet responde, mas os nomes dos sites não estão sendo encontrados: o servidor DNS responde a toda consulta com um erro ou &quot;nome inexistente&quot;.</translation>
    </message>
    <message>
        <source>Restart the router, or choose another DNS server in Settings → Network.</source>
        <translation>Reinicie o roteador ou escolha outro servidor DNS em Configurações → Rede.</translation>
    </message>
    <message>
        <source>Slow to find websites · DNS %1</source>
        <translation>Lento para encontrar sites · DNS %1</translation>
    </message>
    <message>
        <source>Websites are slow to open</source>
        <translation>Os sites estão demorando para abrir</translation>
    </message>
    <message>
        <source>The internet answers, but looking up a website name is taking %1.</source>
        <translation>A internet responde, mas encontrar o nome de um site está levando %1.</translation>
    </message>
    <message>
        <source>Pages wait for this lookup (DNS) before they start loading. Another DNS server, in Settings → Network, may be faster.</source>
        <translation>As páginas esperam por essa busca (DNS) antes de começar a carregar. Outro servidor DNS, em Configurações → Rede, pode ser mais rápido.</translation>
    </message>
    <message>
        <source>Connection keeps dropping</source>
        <translation>A conexão cai repetidamente</translation>
    </message>
    <message numerus="yes">
        <source>The connection dropped %n times, each time for a few seconds.</source>
        <translation>
            <numerusform>A conexão caiu %n vez, cada vez por alguns segundos.</numerusform>
            <numerusform>A conexão caiu %n vezes, cada vez por alguns segundos.</numerusform>
        </translation>
    </message>
    <message>
        <source>Calls and downloads break at every drop. Check the cable or the Wi-Fi signal, and restart the router if it continues.</source>
        <translation>Chamadas e downloads são interrompidos a cada queda. Verifique o cabo ou o sinal do Wi-Fi e reinicie o roteador se continuar.</translation>
    </message>
    <message>
        <source>Internet keeps dropping</source>
        <translation>A internet cai repetidamente</translation>
    </message>
</context>
<context>
    <name>Orlicat::AlertShortcutRows</name>
    <message>
        <source>Run a script on critical alerts</source>
        <translation>Executar um script em alertas críticos</translation>
    </message>
</context>
<context>
    <name>Orlicat::Application</name>
    <message>
        <source>Settings can&apos;t be saved</source>
        <translation>Não é possível salvar as configurações</translation>
    </message>
    <message>
        <source>Orlicat keeps your changes and saves them as soon as it can (%1).</source>
        <extracomment>%1 is the system&apos;s reason, such as &quot;No space left on device&quot;.</extracomment>
        <translation>O Orlicat mantém suas alterações e as salva assim que puder (%1).</translation>
    </message>
    <message>
        <source>Orlicat can&apos;t write to its data folder</source>
        <translation>O Orlicat não consegue gravar na pasta de dados</translation>
    </message>
    <message>
        <source>The desktop widget isn&apos;t updated until the folder can be written (%1).</source>
        <extracomment>%1 is the system&apos;s reason.</extracomment>
        <translation>O widget da área de trabalho não é atualizado até que a pasta possa ser gravada (%1).</translation>
    </message>
</context>
<context>
    <name>Orlicat::CPUTemperatureLimitRows</name>
    <message>
        <source>CPU temperature</source>
        <translation>Temperatura da CPU</translation>
    </message>
    <message>
        <source>Off by default: a computer running hot under heavy work is normal, and the system already protects it by slowing down when needed. Set a limit only if you want to be told anyway.</source>
        <translation>Desligado por padrão: um computador esquentando sob trabalho pesado é normal, e o sistema já o protege desacelerando quando preciso. Defina um limite só se quiser ser avisado mesmo assim.</translation>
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
        <translation>Encerrar o Orlicat</translation>
    </message>
</context>
<context>
    <name>Orlicat::EmptyChart</name>
    <message>
        <source>Collecting data</source>
        <translation>Coletando dados</translation>
    </message>
    <message>
        <source>The chart fills in as Orlicat records this metric.</source>
        <translation>O gráfico se completa à medida que o Orlicat registra esta métrica.</translation>
    </message>
</context>
<context>
    <name>Orlicat::EventsEmptyState</name>
    <message>
        <source>Show all</source>
        <translation>Mostrar tudo</translation>
    </message>
    <message>
        <source>No events match these filters</source>
        <translation>Nenhum evento corresponde a estes filtros</translation>
    </message>
    <message>
        <source>No problems recorded</source>
        <translation>Nenhum problema registrado</translation>
    </message>
    <message>
        <source>Choose another area or level in the toolbar.</source>
        <translation>Escolha outra área ou outro nível na barra de ferramentas.</translation>
    </message>
    <message>
        <source>When something stays over a limit, it shows up here: what happened, when, and for how long.</source>
        <translation>Quando algo fica acima de um limite, aparece aqui: o que aconteceu, quando e por quanto tempo.</translation>
    </message>
</context>
<context>
    <name>Orlicat::EventsSection</name>
    <message>
        <source>Show all</source>
        <translation>Mostrar tudo</translation>
    </message>
    <message>
        <source>No problems recorded</source>
        <translation>Nenhum problema registrado</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Eventos</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Últimos 7 dias</translation>
    </message>
</context>
<context>
    <name>Orlicat::FolderScanner</name>
    <message>
        <source>Analyze</source>
        <translation>Analisar</translation>
    </message>
    <message>
        <source>Choose a folder to see what takes up the most space. Orlicat only reads sizes. Nothing changes unless you choose Move to Trash, and you can put the item back from the Trash.</source>
        <translation>Escolha uma pasta para ver o que ocupa mais espaço. O Orlicat apenas lê tamanhos. Nada é alterado a menos que você escolha Mover para a Lixeira, e você pode restaurar o item da Lixeira.</translation>
    </message>
</context>
<context>
    <name>Orlicat::Heartbeat</name>
    <message>
        <source>Your summary of the last 7 days is ready. Open Orlicat to see it.</source>
        <translation>Seu resumo dos últimos 7 dias está pronto. Abra o Orlicat para vê-lo.</translation>
    </message>
    <message>
        <source>Internet</source>
        <translation>Internet</translation>
    </message>
    <message>
        <source>Processor</source>
        <translation>Processador</translation>
    </message>
    <message>
        <source>%1 free</source>
        <extracomment>Free memory in the desktop widget, e.g. &quot;3.2 GB free&quot;</extracomment>
        <translation>%1 livres</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memória</translation>
    </message>
</context>
<context>
    <name>Orlicat::HotkeyRows</name>
    <message>
        <source>Click, then press the shortcut. Esc cancels and Delete removes it.</source>
        <translation>Clique e depois pressione o atalho. Esc cancela e Delete o remove.</translation>
    </message>
    <message>
        <source>Open Orlicat with a keyboard shortcut</source>
        <translation>Abrir o Orlicat com um atalho de teclado</translation>
    </message>
    <message>
        <source>Remove shortcut</source>
        <translation>Remover atalho</translation>
    </message>
    <message>
        <source>Type shortcut…</source>
        <translation>Pressione o atalho…</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nenhum</translation>
    </message>
</context>
<context>
    <name>Orlicat::MoreMenu</name>
    <message>
        <source>More</source>
        <translation>Mais</translation>
    </message>
</context>
<context>
    <name>Orlicat::MutedDrivesRow</name>
    <message>
        <source>Show tips again for muted drives</source>
        <translation>Mostrar de novo as dicas das unidades silenciadas</translation>
    </message>
</context>
<context>
    <name>Orlicat::NoTrayBanner</name>
    <message>
        <source>No tray shows Orlicat&apos;s icon</source>
        <translation>Nenhuma bandeja mostra o ícone do Orlicat</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Dispensar</translation>
    </message>
</context>
<context>
    <name>Orlicat::NotificationManager</name>
    <message>
        <source>%1: back to normal</source>
        <translation>%1: de volta ao normal</translation>
    </message>
    <message>
        <source>Still happening: %1</source>
        <translation>Ainda acontecendo: %1</translation>
    </message>
    <message>
        <source>Show in Orlicat</source>
        <translation>Mostrar no Orlicat</translation>
    </message>
    <message>
        <source>Mute for 1 hour</source>
        <translation>Silenciar por 1 hora</translation>
    </message>
    <message>
        <source>Open System Monitor</source>
        <translation>Abrir o Monitor do Sistema</translation>
    </message>
    <message>
        <source>Weekly summary</source>
        <translation>Resumo semanal</translation>
    </message>
</context>
<context>
    <name>Orlicat::PingTargetEditor</name>
    <message>
        <source>Add target</source>
        <translation>Adicionar destino</translation>
    </message>
    <message>
        <source>Ping target</source>
        <translation>Destino de ping</translation>
    </message>
    <message>
        <source>Remove target</source>
        <translation>Remover destino</translation>
    </message>
</context>
<context>
    <name>Orlicat::PopoverHeader</name>
    <message>
        <source>Open Window</source>
        <translation>Abrir janela</translation>
    </message>
</context>
<context>
    <name>Orlicat::PopoverPages</name>
    <message>
        <source>Settings…</source>
        <translation>Configurações…</translation>
    </message>
</context>
<context>
    <name>Orlicat::PopoverWindow</name>
    <message>
        <source>Orlicat status</source>
        <translation>Status do Orlicat</translation>
    </message>
</context>
<context>
    <name>Orlicat::PreferencesFooter</name>
    <message>
        <source>Settings can&apos;t be saved</source>
        <extracomment>Shown at the bottom of the settings while the settings file cannot be written.</extracomment>
        <translation>Não é possível salvar as configurações</translation>
    </message>
    <message>
        <source>Restore defaults</source>
        <translation>Restaurar padrões</translation>
    </message>
    <message>
        <source>Restore all settings?</source>
        <translation>Restaurar todas as configurações?</translation>
    </message>
    <message>
        <source>Your settings and custom profiles go back to the defaults. This can&apos;t be undone.</source>
        <translation>Suas configurações e perfis personalizados voltam ao padrão. Isso não pode ser desfeito.</translation>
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
        <translation>Restaurar padrões</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modo</translation>
    </message>
    <message>
        <source>Show trends in Simple mode</source>
        <translation>Mostrar tendências no modo Simples</translation>
    </message>
    <message>
        <source>Only show when there&apos;s a problem</source>
        <translation>Mostrar só quando houver um problema</translation>
    </message>
    <message>
        <source>Show only the indicator for what is wrong</source>
        <translation>Mostrar só o indicador do que está com problema</translation>
    </message>
    <message>
        <source>Show a symbol for VPN or hotspot</source>
        <translation>Mostrar um símbolo para VPN ou hotspot</translation>
    </message>
    <message>
        <source>Warn when something goes wrong</source>
        <translation>Avisar quando algo der errado</translation>
    </message>
    <message>
        <source>Only for critical problems</source>
        <translation>Só para problemas críticos</translation>
    </message>
    <message>
        <source>Notify only if it lasts</source>
        <translation>Notificar só se durar</translation>
    </message>
    <message>
        <source>Remind me while the problem continues</source>
        <translation>Me lembrar enquanto o problema continuar</translation>
    </message>
    <message>
        <source>Remind every</source>
        <translation>Lembrar a cada</translation>
    </message>
    <message>
        <source>Also tell me when it&apos;s back to normal</source>
        <translation>Avisar também quando voltar ao normal</translation>
    </message>
    <message>
        <source>While Do Not Disturb is on, the desktop may hold Orlicat&apos;s notifications back, critical problems included. The tray icon still shows them.</source>
        <translation>Com o Não incomodar ativo, o ambiente de trabalho pode reter as notificações do Orlicat, incluindo problemas críticos. O ícone na bandeja continua mostrando esses problemas.</translation>
    </message>
    <message>
        <source>Quiet hours</source>
        <translation>Horas de silêncio</translation>
    </message>
    <message>
        <source>From</source>
        <translation>De</translation>
    </message>
    <message>
        <source>Until</source>
        <translation>Até</translation>
    </message>
    <message>
        <source>During quiet hours and while muted, nothing is delivered, critical problems included. The tray icon still shows them, and you&apos;re told when the quiet ends if the problem is still there.</source>
        <translation>Durante as horas de silêncio e enquanto estiver silenciado, nada é entregue, incluindo problemas críticos. O ícone na bandeja continua mostrando esses problemas, e você é avisado quando o silêncio acabar se o problema persistir.</translation>
    </message>
    <message>
        <source>Weekly summary notification</source>
        <translation>Notificação de resumo semanal</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Dia</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Once a week, a notification with the summary of your last 7 days. If that time falls in quiet hours or while muted, it waits for them to end.</source>
        <translation>Uma vez por semana, uma notificação com o resumo dos últimos 7 dias. Se esse horário cair nas horas de silêncio ou enquanto estiver silenciado, ela espera que terminem.</translation>
    </message>
    <message>
        <source>Check latency</source>
        <translation>Verificar latência</translation>
    </message>
    <message>
        <source>Orlicat only sends pings when you press &quot;Test now&quot; in the Network page or in the popover.</source>
        <translation>O Orlicat só envia pings quando você pressiona &quot;Testar agora&quot; na página Rede ou no painel.</translation>
    </message>
    <message>
        <source>Pause automatic tests on a hotspot or a metered connection</source>
        <translation>Pausar testes automáticos em um hotspot ou em uma conexão limitada</translation>
    </message>
    <message>
        <source>Show the Wi-Fi network name</source>
        <translation>Mostrar o nome da rede Wi-Fi</translation>
    </message>
    <message>
        <source>Show the public IP address</source>
        <translation>Mostrar o endereço IP público</translation>
    </message>
    <message>
        <source>Speed test service</source>
        <translation>Serviço do teste de velocidade</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>Intervalo</translation>
    </message>
    <message>
        <source>Detect unresponsive apps</source>
        <translation>Detectar apps que não respondem</translation>
    </message>
    <message>
        <source>Data per day</source>
        <translation>Dados por dia</translation>
    </message>
    <message>
        <source>Data per hotspot session</source>
        <translation>Dados por sessão de hotspot</translation>
    </message>
    <message>
        <source>Warn about external disks that are almost full</source>
        <translation>Avisar sobre discos externos quase cheios</translation>
    </message>
    <message>
        <source>Battery health and charger tips</source>
        <translation>Dicas de saúde da bateria e do carregador</translation>
    </message>
    <message>
        <source>Tips about slow drive connections and scaled displays</source>
        <translation>Dicas sobre conexões lentas de discos e telas escaladas</translation>
    </message>
    <message>
        <source>Warn when the VPN disconnects</source>
        <translation>Avisar quando a VPN se desconectar</translation>
    </message>
    <message>
        <source>Warns when a VPN that was connected stops while your computer stays online. Quick reconnections are ignored, and the warning clears on its own after 15 minutes.</source>
        <translation>Avisa quando uma VPN que estava conectada cai enquanto o computador continua online. Reconexões rápidas são ignoradas, e o aviso some sozinho após 15 minutos.</translation>
    </message>
    <message>
        <source>Keep data for</source>
        <translation>Guardar dados durante</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Mostrar em Arquivos</translation>
    </message>
    <message>
        <source>Delete history…</source>
        <translation>Excluir histórico…</translation>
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
        <translation>Excluir todo o histórico?</translation>
    </message>
    <message>
        <source>Charts for 24h and 7d, the events log, the weekly summary and the speed test results will start over. This can&apos;t be undone.</source>
        <translation>Os gráficos de 24h e 7d, o registro de eventos, o resumo semanal e os resultados dos testes de velocidade recomeçam do zero. Isso não pode ser desfeito.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Restart Orlicat to apply the language.</source>
        <translation>Reinicie o Orlicat para aplicar o idioma.</translation>
    </message>
    <message>
        <source>Restart now</source>
        <translation>Reiniciar agora</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>Abrir ao iniciar a sessão</translation>
    </message>
    <message>
        <source>Unmount external drives when the computer sleeps</source>
        <translation>Desmontar discos externos quando o computador suspender</translation>
    </message>
    <message>
        <source>Couldn&apos;t change: %1</source>
        <translation>Não foi possível alterar: %1</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Procurar atualizações automaticamente</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Verificar atualizações…</translation>
    </message>
    <message>
        <source>Check now</source>
        <translation>Verificar agora</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Política de privacidade</translation>
    </message>
    <message>
        <source>Speed test privacy (M-Lab)</source>
        <translation>Privacidade do teste de velocidade (M-Lab)</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Suporte</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Profile during Do Not Disturb</source>
        <translation>Perfil durante o Não incomodar</translation>
    </message>
    <message>
        <source>Mute during Do Not Disturb</source>
        <translation>Silenciar durante o Não incomodar</translation>
    </message>
</context>
<context>
    <name>Orlicat::PreferencesView</name>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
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
        <translation>Processos</translation>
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
        <translation>Renomear…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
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
        <translation>Adicionar regra…</translation>
    </message>
    <message>
        <source>Switch automatically</source>
        <translation>Mudar automaticamente</translation>
    </message>
    <message>
        <source>A rule switches the profile while its app is open or the computer is on a hotspot, and brings the previous profile back afterwards. The first rule that applies wins. Do Not Disturb with an Orlicat profile comes first, and a profile you pick yourself stays until an app opens or closes or the hotspot changes.</source>
        <translation>Uma regra muda o perfil enquanto o app dela está aberto ou o computador está em um hotspot, e depois restaura o perfil anterior. Vale a primeira regra que se aplica. O Não incomodar com um perfil do Orlicat vem primeiro, e um perfil que você escolhe se mantém até um app abrir ou fechar ou o hotspot mudar.</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Remove rule</source>
        <translation>Remover regra</translation>
    </message>
    <message>
        <source>Choose application</source>
        <translation>Escolher app</translation>
    </message>
    <message>
        <source>When an app is open</source>
        <translation>Quando um app está aberto</translation>
    </message>
    <message>
        <source>Choose application…</source>
        <translation>Escolher app…</translation>
    </message>
    <message>
        <source>When connected to a hotspot</source>
        <translation>Quando conectado a um hotspot</translation>
    </message>
</context>
<context>
    <name>Orlicat::SectionLayoutEditor</name>
    <message>
        <source>Move up</source>
        <translation>Mover para cima</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Mover para baixo</translation>
    </message>
</context>
<context>
    <name>Orlicat::SilenceBanner</name>
    <message>
        <source>Turn back on</source>
        <translation>Reativar</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Configurações…</translation>
    </message>
</context>
<context>
    <name>Orlicat::SilenceCenter</name>
    <message>
        <source>Notifications muted until %1</source>
        <translation>Notificações silenciadas até %1</translation>
    </message>
    <message>
        <source>Quiet hours until %1</source>
        <translation>Horas de silêncio até %1</translation>
    </message>
    <message>
        <source>Notifications muted by Do Not Disturb</source>
        <translation>Notificações silenciadas pelo Não incomodar</translation>
    </message>
    <message>
        <source>Do Not Disturb</source>
        <extracomment>The desktop&apos;s Do Not Disturb muted notifications (toolbar)</extracomment>
        <translation>Não incomodar</translation>
    </message>
    <message>
        <source>until %1</source>
        <translation>até %1</translation>
    </message>
</context>
<context>
    <name>Orlicat::SimpleDashboard</name>
    <message>
        <source>Show details</source>
        <translation>Mostrar detalhes</translation>
    </message>
    <message>
        <source>Measuring…</source>
        <translation>Medindo…</translation>
    </message>
    <message>
        <source>Test now</source>
        <translation>Testar agora</translation>
    </message>
    <message>
        <source>Measured %1</source>
        <translation>Medido às %1</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Ativa</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Encerrar</translation>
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
        <translation>O M-Lab não tem nenhum servidor de teste disponível no momento. Tente novamente em alguns minutos.</translation>
    </message>
    <message>
        <source>Couldn&apos;t reach the test server. Check the connection and try again.</source>
        <translation>Não foi possível alcançar o servidor de teste. Verifique a conexão e tente novamente.</translation>
    </message>
    <message>
        <source>The speed test didn&apos;t finish. Try again.</source>
        <translation>O teste de velocidade não terminou. Tente novamente.</translation>
    </message>
    <message>
        <source>Test stopped: the connection became a hotspot or switched to Low Data Mode, and the test uses a lot of data.</source>
        <translation>Teste interrompido: a conexão passou a ser um hotspot ou mudou para o Modo de Dados Reduzidos, e o teste usa muitos dados.</translation>
    </message>
</context>
<context>
    <name>Orlicat::SpeedTestStore</name>
    <message>
        <source>A speed-test result holds a value that cannot be saved.</source>
        <translation>Um resultado de teste de velocidade contém um valor que não pode ser salvo.</translation>
    </message>
    <message>
        <source>Couldn&apos;t create the folder %1.</source>
        <translation>Não foi possível criar a pasta %1.</translation>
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
        <translation>Ventilador desligado</translation>
    </message>
    <message>
        <source>Fan %1 rpm</source>
        <extracomment>%1 is the fastest fan&apos;s speed</extracomment>
        <translation>Ventilador %1 rpm</translation>
    </message>
</context>
<context>
    <name>Orlicat::WidgetWindow</name>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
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
        <translation>Voltar para Processos</translation>
    </message>
    <message>
        <source>Time range</source>
        <translation>Intervalo de tempo</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Área</translation>
    </message>
    <message>
        <source>All Areas</source>
        <translation>Todas as áreas</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Nível</translation>
    </message>
    <message>
        <source>All Levels</source>
        <translation>Todos os níveis</translation>
    </message>
    <message>
        <source>Alert profile</source>
        <translation>Perfil de alertas</translation>
    </message>
    <message>
        <source>Export all events…</source>
        <translation>Exportar todos os eventos…</translation>
    </message>
</context>
<context>
    <name>OverviewPage</name>
    <message>
        <source>Network</source>
        <translation>Rede</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Sem conexão</translation>
    </message>
    <message>
        <source>Not measured yet</source>
        <translation>Ainda não medido</translation>
    </message>
    <message>
        <source>Loss %1%</source>
        <translation>Perda %1%</translation>
    </message>
    <message>
        <source>Jitter %1 ms</source>
        <translation>Jitter %1 ms</translation>
    </message>
    <message>
        <source>User %1 · System %2</source>
        <translation>Usuário %1 · Sistema %2</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memória</translation>
    </message>
    <message>
        <source>Pressure:</source>
        <translation>Pressão:</translation>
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
        <translation>%1 livres</translation>
    </message>
    <message>
        <source>%1 open files</source>
        <translation>%1 arquivos abertos</translation>
    </message>
    <message>
        <source>Memory in use %1</source>
        <translation>Memória em uso %1</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Bateria</translation>
    </message>
    <message>
        <source>Latency</source>
        <translation>Latência</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>Power Saver</source>
        <translation>Economia de energia</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Pressão</translation>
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
    <name>PillarSections</name>
    <message>
        <source>Network</source>
        <translation>Rede</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Sem conexão</translation>
    </message>
    <message>
        <source>Loss %1</source>
        <translation>Perda %1</translation>
    </message>
    <message>
        <source>Jitter %1</source>
        <translation>Jitter %1</translation>
    </message>
    <message>
        <source>Not measured yet</source>
        <translation>Ainda não medido</translation>
    </message>
    <message>
        <source>Latency unavailable</source>
        <translation>Latência indisponível</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Sem conexão</translation>
    </message>
    <message>
        <source>Measuring…</source>
        <translation>Medindo…</translation>
    </message>
    <message>
        <source>Test now</source>
        <translation>Testar agora</translation>
    </message>
    <message>
        <source>Router</source>
        <translation>Roteador</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>no reply</source>
        <comment>Router or DNS check: nothing answered</comment>
        <translation>sem resposta</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Verificando…</translation>
    </message>
    <message>
        <source>Public IP</source>
        <translation>IP público</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Hoje</translation>
    </message>
    <message>
        <source>▲ above %1</source>
        <translation>▲ acima de %1</translation>
    </message>
    <message>
        <source>User %1 · System %2</source>
        <translation>Usuário %1 · Sistema %2</translation>
    </message>
    <message>
        <source>Swap %1 · %2 in 1 h</source>
        <translation>Swap %1 · %2 em 1 h</translation>
    </message>
    <message>
        <source>Swap %1</source>
        <translation>Swap %1</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memória</translation>
    </message>
    <message>
        <source>Pressure:</source>
        <translation>Pressão:</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>IOPS read / write</source>
        <translation>IOPS leitura / escrita</translation>
    </message>
    <message>
        <source>%1 free</source>
        <translation>%1 livres</translation>
    </message>
    <message>
        <source>Drive health</source>
        <translation>Saúde da unidade</translation>
    </message>
    <message>
        <source>%1 open files</source>
        <translation>%1 arquivos abertos</translation>
    </message>
    <message>
        <source>Memory in use %1</source>
        <translation>Memória em uso %1</translation>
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
        <source>Temperature %1</source>
        <translation>Temperatura %1</translation>
    </message>
    <message>
        <source>Computer using %1</source>
        <translation>Computador usando %1</translation>
    </message>
    <message>
        <source>Power Saver</source>
        <translation>Economia de energia</translation>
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
        <translation>Esteve acima de %1 até agora mesmo</translation>
    </message>
    <message>
        <source>Above %1 just now</source>
        <translation>Acima de %1 neste momento</translation>
    </message>
</context>
<context>
    <name>PillarStatus</name>
    <message>
        <source>Measuring…</source>
        <translation>Medindo…</translation>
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
    <name>PingTargetTable</name>
    <message>
        <source>not allowed</source>
        <extracomment>Router check: the system denied local network access</extracomment>
        <translation>não permitido</translation>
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
        <translation>Memória</translation>
    </message>
    <message>
        <source>Swap (share of RAM)</source>
        <translation>Swap (parte da RAM)</translation>
    </message>
    <message>
        <source>Latency</source>
        <translation>Latência</translation>
    </message>
    <message>
        <source>Packet loss</source>
        <translation>Perda de pacotes</translation>
    </message>
    <message>
        <source>Free disk</source>
        <translation>Disco livre</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Bateria</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>Advanced view</source>
        <translation>Visão avançada</translation>
    </message>
    <message>
        <source>Alert profile</source>
        <translation>Perfil de alertas</translation>
    </message>
    <message>
        <source>Tray icon</source>
        <extracomment>The settings group of the tray item (the macOS menu bar&apos;s counterpart)</extracomment>
        <translation>Ícone na bandeja</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notificações</translation>
    </message>
    <message>
        <source>Monitoring</source>
        <translation>Monitoramento</translation>
    </message>
    <message>
        <source>Alert thresholds</source>
        <translation>Limites de alerta</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Histórico</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Atualizações</translation>
    </message>
    <message>
        <source>Help and privacy</source>
        <translation>Ajuda e privacidade</translation>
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
        <translation>A pedido</translation>
    </message>
    <message>
        <source>Always on (1 s)</source>
        <translation>Sempre ativo (1 s)</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Sem limite</translation>
    </message>
    <message>
        <source>1 day</source>
        <translation>1 dia</translation>
    </message>
    <message>
        <source>7 days</source>
        <translation>7 dias</translation>
    </message>
    <message>
        <source>30 days</source>
        <translation>30 dias</translation>
    </message>
    <message>
        <source>90 days</source>
        <translation>90 dias</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Padrão do sistema</translation>
    </message>
    <message>
        <source>Simple shows each area&apos;s status in plain words. Advanced shows charts, numbers and processes.</source>
        <translation>O modo Simples mostra o estado de cada área em palavras simples. O Avançado mostra gráficos, números e processos.</translation>
    </message>
    <message>
        <source>Choose which sections the Advanced view shows, and in what order. A hidden section comes back while it has a problem.</source>
        <translation>Escolha quais seções a visão Avançada mostra e em que ordem. Uma seção oculta volta a aparecer enquanto tiver um problema.</translation>
    </message>
    <message>
        <source>Thresholds, the quiet tray icon and notification options below belong to the active profile. Switch profiles here or from the ⋯ menu.</source>
        <translation>Os limites, o ícone discreto na bandeja e as opções de notificação abaixo pertencem ao perfil ativo. Mude de perfil aqui ou no menu ⋯.</translation>
    </message>
    <message>
        <source>Up to 3 indicators next to the icon, always in this order. With none, only the icon is shown.</source>
        <translation>Até 3 indicadores ao lado do ícone, sempre nesta ordem. Sem nenhum, só o ícone é mostrado.</translation>
    </message>
    <message>
        <source>Only the icon is shown until something crosses a threshold; then the indicator for what is wrong appears next to it, in color. The colored dot on the icon always signals a problem.</source>
        <translation>Só o ícone é mostrado até algo ultrapassar um limite; então o indicador do que está com problema aparece ao lado, em cores. O ponto colorido no ícone sempre indica um problema.</translation>
    </message>
    <message>
        <source>Only the icon is shown until something crosses a threshold; then the indicators chosen above appear, in color and in this order. The colored dot on the icon always signals a problem.</source>
        <translation>Só o ícone é mostrado até algo ultrapassar um limite; então os indicadores escolhidos acima aparecem, em cores e nesta ordem. O ponto colorido no ícone sempre indica um problema.</translation>
    </message>
    <message>
        <source>Automatic waits 2 min for the processor, 1 min for graphics, 30 s for the thermal state and 15 s for the internet, so brief spikes don&apos;t notify. Memory, disk and battery always notify right away.</source>
        <translation>Automático espera 2 min pelo processador, 1 min pelos gráficos, 30 s pelo estado térmico e 15 s pela internet, para que picos breves não notifiquem. Memória, disco e bateria sempre notificam imediatamente.</translation>
    </message>
    <message>
        <source>Up to %1 ping targets. The first one is shown in Simple mode and in the tray; &quot;Internet is down&quot; only fires when all of them fail.</source>
        <translation>Até %1 destinos de ping. O primeiro é mostrado no modo Simples e na bandeja; &quot;Sem internet&quot; só dispara quando todos falham.</translation>
    </message>
    <message>
        <source>Above the threshold: amber. Well above it: red. For free disk and battery, below the threshold. A Wi-Fi signal at or below its threshold counts as weak, which only adds a tip.</source>
        <translation>Acima do limite: âmbar. Muito acima: vermelho. Para disco livre e bateria, abaixo do limite. Um sinal Wi-Fi igual ou abaixo do limite conta como fraco, o que só acrescenta uma dica.</translation>
    </message>
    <message>
        <source>Swap is memory the system moved to disk, as a share of RAM. Over its threshold, or growing 1 GB in 30 minutes: amber only; red only with the disk almost full.</source>
        <translation>A swap é memória que o sistema passou para o disco, em porcentagem da RAM. Acima do limite, ou crescendo 1 GB em 30 minutos: só âmbar; vermelho só com o disco quase cheio.</translation>
    </message>
    <message>
        <source>To know it, Orlicat asks ipify (%1) when the connection changes or when you check, never on a timer and never by itself on a hotspot or a metered connection. ipify sees your IP address, as any website does, and says it keeps no logs.</source>
        <translation>Para descobri-lo, o Orlicat pergunta ao ipify (%1) quando a conexão muda ou quando você verifica, nunca por temporizador e nunca sozinho em um hotspot ou em uma conexão limitada. O ipify vê seu endereço IP, como qualquer site, e diz que não guarda registros.</translation>
    </message>
    <message>
        <source>Uses Measurement Lab (M-Lab), a research project that publishes every test as open data, including your IP address.</source>
        <translation>Usa o Measurement Lab (M-Lab), um projeto de pesquisa que publica cada teste como dados abertos, incluindo seu endereço IP.</translation>
    </message>
    <message>
        <source>Orlicat collects no data. Everything it measures stays on your computer. Two optional features use outside services, only when you turn them on or ask: the public IP address (ipify) and the speed test (M-Lab, which publishes each result with your IP address).</source>
        <translation>O Orlicat não coleta dados. Tudo o que ele mede fica no seu computador. Duas funções opcionais usam serviços externos, só quando você as ativa ou pede: o endereço IP público (ipify) e o teste de velocidade (M-Lab, que publica cada resultado com seu endereço IP).</translation>
    </message>
    <message>
        <source>About %1 for %2 days; the file now uses %3. Longer retention uses more disk.</source>
        <translation>Cerca de %1 para %2 dias; o arquivo usa agora %3. Guardar por mais tempo usa mais disco.</translation>
    </message>
    <message>
        <source>Events are kept for %1 days.</source>
        <translation>Os eventos são guardados durante %1 dias.</translation>
    </message>
    <message>
        <source>History is off: %1</source>
        <translation>O histórico está desativado: %1</translation>
    </message>
    <message>
        <source>History is paused while the stored samples are rewritten in a more compact form.</source>
        <translation>O histórico está em pausa enquanto as amostras guardadas são reescritas numa forma mais compacta.</translation>
    </message>
    <message>
        <source>History is paused: rewriting the stored samples in a more compact form needs %1 free on the disk, and %2 is free. Orlicat tries again at %3.</source>
        <translation>O histórico está em pausa: reescrever as amostras guardadas numa forma mais compacta precisa de %1 livres no disco, e há %2 livres. O Orlicat tenta de novo às %3.</translation>
    </message>
    <message>
        <source>History is paused: the stored samples could not be rewritten in a more compact form (%1). Orlicat tries again at %2.</source>
        <translation>O histórico está em pausa: não foi possível reescrever as amostras guardadas numa forma mais compacta (%1). O Orlicat tenta de novo às %2.</translation>
    </message>
    <message>
        <source>A damaged history file was kept as %1 and history goes on in a new file. Nothing needs doing; delete the kept file once you no longer need it.</source>
        <translation>Um arquivo de histórico danificado foi mantido como %1 e o histórico continua em um arquivo novo. Não é preciso fazer nada; apague o arquivo mantido quando não precisar mais dele.</translation>
    </message>
    <message>
        <source>The settings no longer hold how long to keep data: history keeps the %1 days last applied until you choose.</source>
        <translation>As configurações não dizem mais por quanto tempo manter os dados: o histórico mantém os %1 dias aplicados por último até você escolher.</translation>
    </message>
    <message>
        <source>Nothing is deleted from history: the settings could not be read, so how long you chose to keep data is unknown until you choose again.</source>
        <translation>Nada é apagado do histórico: não foi possível ler as configurações, então o tempo que você escolheu para manter os dados é desconhecido até você escolher de novo.</translation>
    </message>
    <message>
        <source>Samples gathered meanwhile are kept, also when Orlicat quits, and written once it is done.</source>
        <translation>As amostras coletadas enquanto isso são mantidas, também quando o Orlicat é encerrado, e gravadas quando terminar.</translation>
    </message>
    <message>
        <source>Samples gathered meanwhile are kept while Orlicat runs and written once history can be written again.</source>
        <translation>As amostras coletadas enquanto isso são mantidas enquanto o Orlicat está em execução e gravadas quando o histórico puder ser gravado de novo.</translation>
    </message>
    <message>
        <source>Sync failure: the disk did not confirm a write of the history, so the latest samples may be lost if the computer stops suddenly.</source>
        <translation>Falha de sincronização: o disco não confirmou uma gravação do histórico, então as amostras mais recentes podem se perder se o computador parar de repente.</translation>
    </message>
    <message>
        <source>A journal that did not belong to its history file was set aside as %1; the history file was left as it was.</source>
        <translation>Um diário que não pertencia ao seu arquivo de histórico foi separado como %1; o arquivo de histórico ficou como estava.</translation>
    </message>
    <message numerus="yes">
        <source>%n samples were dropped: more waited to be written than Orlicat keeps in memory.</source>
        <translation>
            <numerusform>%n amostra foi descartada: havia mais esperando para ser gravado do que o Orlicat mantém na memória.</numerusform>
            <numerusform>%n amostras foram descartadas: havia mais esperando para ser gravado do que o Orlicat mantém na memória.</numerusform>
        </translation>
    </message>
    <message>
        <source>Wi-Fi signal</source>
        <translation>Sinal Wi-Fi</translation>
    </message>
    <message>
        <source>Free space on external disks</source>
        <translation>Espaço livre em discos externos</translation>
    </message>
    <message>
        <source>Battery health</source>
        <translation>Saúde da bateria</translation>
    </message>
    <message>
        <source>Unchanged</source>
        <translation>Sem alteração</translation>
    </message>
</context>
<context>
    <name>ProblemEvent</name>
    <message>
        <source>ongoing</source>
        <extracomment>An event that hasn&apos;t ended yet</extracomment>
        <translation>em andamento</translation>
    </message>
</context>
<context>
    <name>ProcessActions</name>
    <message>
        <source>Quit %1?</source>
        <translation>Encerrar %1?</translation>
    </message>
    <message>
        <source>It may ask you to save open documents first.</source>
        <translation>Ele pode pedir que você salve documentos abertos antes.</translation>
    </message>
    <message>
        <source>Quit app</source>
        <extracomment>Button that quits another app (not Orlicat)</extracomment>
        <translation>Encerrar app</translation>
    </message>
    <message>
        <source>Force %1 to quit?</source>
        <translation>Forçar o encerramento de %1?</translation>
    </message>
    <message>
        <source>Unsaved changes in %1 will be lost.</source>
        <translation>Alterações não salvas em %1 serão perdidas.</translation>
    </message>
    <message>
        <source>Force Quit</source>
        <translation>Forçar encerramento</translation>
    </message>
</context>
<context>
    <name>ProcessDetailPage</name>
    <message>
        <source>Not available on Linux</source>
        <extracomment>Shown in place of the chart of a figure Linux does not give for this process</extracomment>
        <translation>Não disponível no Linux</translation>
    </message>
    <message>
        <source>This process has ended. Its saved history is still available in the 1h, 24h and 7d ranges.</source>
        <translation>Este processo terminou. O histórico guardado continua disponível nos intervalos 1h, 24h e 7d.</translation>
    </message>
    <message>
        <source>1m and 5m are live. Longer ranges come from the history Orlicat saves once a minute, while it is running, for the processes using the most CPU, memory, network, disk or energy.</source>
        <translation>1m e 5m são em tempo real. Os intervalos mais longos vêm do histórico que o Orlicat guarda uma vez por minuto, enquanto está em execução, dos processos que mais usam CPU, memória, rede, disco ou energia.</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Mostrar em Arquivos</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Segundo plano</translation>
    </message>
    <message>
        <source>Starts in the background with your computer</source>
        <translation>Inicia em segundo plano com o computador</translation>
    </message>
    <message>
        <source>To turn it off, remove it from your desktop&apos;s startup applications, or disable its user service. If it is already off there, it no longer starts by itself, though it still shows here.</source>
        <translation>Para desativá-lo, remova-o dos aplicativos de inicialização do ambiente de trabalho ou desative o serviço de usuário correspondente. Se já estiver desativado, ele não inicia mais sozinho, embora continue aparecendo aqui.</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memória</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Rede</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Leitura</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Escrita</translation>
    </message>
    <message>
        <source>Energy</source>
        <translation>Energia</translation>
    </message>
    <message>
        <source>Ended</source>
        <comment>Process state: no longer running</comment>
        <translation>Terminado</translation>
    </message>
    <message>
        <source>Running for %1</source>
        <translation>Em execução há %1</translation>
    </message>
    <message>
        <source>Share of memory</source>
        <translation>Parte da memória</translation>
    </message>
    <message>
        <source>Threads</source>
        <translation>Threads</translation>
    </message>
    <message>
        <source>Process</source>
        <translation>Processo</translation>
    </message>
    <message>
        <source>Parent process</source>
        <translation>Processo pai</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Usuário</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>Iniciado</translation>
    </message>
    <message>
        <source>CPU time</source>
        <translation>Tempo de CPU</translation>
    </message>
    <message>
        <source>Open files</source>
        <translation>Arquivos abertos</translation>
    </message>
    <message>
        <source>Listening ports</source>
        <translation>Portas em escuta</translation>
    </message>
    <message>
        <source>Memory (System Monitor)</source>
        <translation>Memória (Monitor do Sistema)</translation>
    </message>
    <message>
        <source>Real memory</source>
        <translation>Memória real</translation>
    </message>
    <message>
        <source>Virtual memory</source>
        <translation>Memória virtual</translation>
    </message>
    <message>
        <source>Page-ins</source>
        <translation>Páginas lidas</translation>
    </message>
    <message>
        <source>Read since it started</source>
        <translation>Lido desde o início</translation>
    </message>
    <message>
        <source>Written since it started</source>
        <translation>Escrito desde o início</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Aplicativo</translation>
    </message>
    <message>
        <source>Identifier</source>
        <translation>Identificador</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versão</translation>
    </message>
    <message>
        <source>Architecture</source>
        <translation>Arquitetura</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Caminho</translation>
    </message>
    <message>
        <source>Bring to front</source>
        <translation>Trazer para a frente</translation>
    </message>
    <message>
        <source>Force quit…</source>
        <translation>Forçar encerramento…</translation>
    </message>
    <message>
        <source>Quit app</source>
        <comment>Button that quits another app (not Orlicat)</comment>
        <translation>Encerrar app</translation>
    </message>
    <message>
        <source>Open System Monitor</source>
        <translation>Abrir o Monitor do Sistema</translation>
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
        <translation>Não responde</translation>
    </message>
    <message>
        <source>Show process details</source>
        <translation>Mostrar detalhes do processo</translation>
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
    <name>ProcessTable</name>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Show process details</source>
        <translation>Mostrar detalhes do processo</translation>
    </message>
    <message>
        <source>Not responding</source>
        <translation>Não responde</translation>
    </message>
    <message>
        <source>Processes</source>
        <translation>Processos</translation>
    </message>
    <message>
        <source>Show all</source>
        <translation>Mostrar tudo</translation>
    </message>
</context>
<context>
    <name>ProfileControls</name>
    <message>
        <source>New profile</source>
        <translation>Novo perfil</translation>
    </message>
    <message>
        <source>Rename profile</source>
        <translation>Renomear perfil</translation>
    </message>
    <message>
        <source>Delete profile “%1”?</source>
        <extracomment>%1 is the name of an alert profile</extracomment>
        <translation>Excluir o perfil “%1”?</translation>
    </message>
    <message>
        <source>The limits saved in this profile will be lost.</source>
        <translation>Os limites guardados neste perfil serão perdidos.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
</context>
<context>
    <name>ProfileRule</name>
    <message>
        <source>When %1 is open</source>
        <extracomment>A profile rule; %1 is an application&apos;s name</extracomment>
        <translation>Quando %1 estiver aberto</translation>
    </message>
    <message>
        <source>When connected to a hotspot</source>
        <translation>Quando conectado a um hotspot</translation>
    </message>
</context>
<context>
    <name>ProfileRulesEditor</name>
    <message>
        <source>Deleted profile</source>
        <translation>Perfil excluído</translation>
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
        <translation>Média</translation>
    </message>
    <message>
        <source>Low</source>
        <extracomment>Responsiveness of the connection under load</extracomment>
        <translation>Baixa</translation>
    </message>
    <message>
        <source>Calls stay responsive even while downloading.</source>
        <translation>As chamadas continuam ágeis mesmo durante downloads.</translation>
    </message>
    <message>
        <source>Fine for everyday use; heavy downloads may cause brief delays in calls.</source>
        <translation>Bom para o uso diário; downloads pesados podem causar breves atrasos nas chamadas.</translation>
    </message>
    <message>
        <source>Calls and browsing may lag when something is downloading or uploading.</source>
        <translation>Chamadas e navegação podem atrasar quando algo estiver sendo baixado ou enviado.</translation>
    </message>
</context>
<context>
    <name>SettingsNotes</name>
    <message>
        <source>Icon missing from the panel? Some desktops hide tray icons or need an extension to show them; on GNOME, turn on the AppIndicator extension.</source>
        <translation>O ícone sumiu do painel? Alguns ambientes de trabalho escondem os ícones da bandeja ou precisam de uma extensão para mostrá-los; no GNOME, ative a extensão AppIndicator.</translation>
    </message>
    <message>
        <source>While your computer is in Power Saver mode, Orlicat measures every %1 s at most, to save energy.</source>
        <translation>Enquanto seu computador estiver no modo Economia de energia, o Orlicat mede no máximo a cada %1 s, para economizar energia.</translation>
    </message>
    <message>
        <source>Power Saver is on: Orlicat is measuring every %1 s instead, and checks apps and the battery less often, to save energy.</source>
        <translation>A Economia de energia está ativa: o Orlicat está medindo a cada %1 s e verifica os apps e a bateria com menos frequência, para economizar energia.</translation>
    </message>
    <message>
        <source>Power Saver is on: Orlicat checks apps and the battery less often, to save energy.</source>
        <translation>A Economia de energia está ativa: o Orlicat verifica os apps e a bateria com menos frequência, para economizar energia.</translation>
    </message>
    <message>
        <source>Do Not Disturb is muting Orlicat. Notifications come back when it ends.</source>
        <translation>O Não incomodar está silenciando o Orlicat. As notificações voltam quando ele terminar.</translation>
    </message>
    <message>
        <source>Orlicat can switch alert profile or mute itself while the desktop&apos;s Do Not Disturb is on.</source>
        <translation>O Orlicat pode trocar de perfil de alertas ou se silenciar enquanto o Não incomodar da área de trabalho estiver ativo.</translation>
    </message>
    <message>
        <source>The network name comes from the system. Orlicat doesn&apos;t use or keep your location; it only shows the name.</source>
        <translation>O nome da rede vem do sistema. O Orlicat não usa nem guarda sua localização; só mostra o nome.</translation>
    </message>
    <message>
        <source>Orlicat can&apos;t check apps yet. Allow it in Settings → Accessibility.</source>
        <translation>O Orlicat ainda não pode verificar os apps. Permita em Configurações → Acessibilidade.</translation>
    </message>
    <message>
        <source>Shows when an app has stopped responding, so you can force it to quit. Orlicat only checks whether each app answers; it doesn&apos;t read or control them.</source>
        <translation>Mostra quando um app parou de responder, para você forçar o encerramento. O Orlicat só verifica se cada app responde; não os lê nem os controla.</translation>
    </message>
    <message>
        <source>Notifications are off for Orlicat. Turn them on in Settings → Notifications.</source>
        <translation>As notificações estão desligadas para o Orlicat. Ative-as em Configurações → Notificações.</translation>
    </message>
    <message>
        <source>Orlicat can&apos;t send notifications until you allow them.</source>
        <translation>O Orlicat não pode enviar notificações até você permiti-las.</translation>
    </message>
    <message>
        <source>Allow notifications…</source>
        <translation>Permitir notificações…</translation>
    </message>
    <message>
        <source>Before the computer sleeps, drives plugged into it are unmounted so they can lose power safely, and they are mounted again when it wakes. A drive in use stays mounted.</source>
        <translation>Antes de o computador entrar em suspensão, as unidades conectadas a ele são desmontadas para poderem ficar sem energia com segurança, e são montadas de novo quando ele volta. Uma unidade em uso continua montada.</translation>
    </message>
    <message>
        <source>Last sleep: in use, so left mounted: %1.</source>
        <translation>Última suspensão: em uso, então continuaram montadas: %1.</translation>
    </message>
    <message>
        <source>Last sleep: %1 volumes unmounted.</source>
        <translation>Última suspensão: %1 volumes desmontados.</translation>
    </message>
</context>
<context>
    <name>SilenceMenu</name>
    <message>
        <source>Mute Notifications for 1 Hour</source>
        <translation>Silenciar notificações por 1 hora</translation>
    </message>
    <message>
        <source>Mute notifications for 1 hour</source>
        <translation>Silenciar notificações por 1 hora</translation>
    </message>
    <message>
        <source>Turn Notifications Back On</source>
        <translation>Reativar notificações</translation>
    </message>
    <message>
        <source>Change Quiet Hours…</source>
        <translation>Alterar horário de silêncio…</translation>
    </message>
</context>
<context>
    <name>SimpleDashboard</name>
    <message>
        <source>A VPN is active.</source>
        <translation>Uma VPN está ativa.</translation>
    </message>
    <message>
        <source>Connected through %1.</source>
        <translation>Conectado via %1.</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Histórico</translation>
    </message>
    <message>
        <source>No problems recorded</source>
        <translation>Nenhum problema registrado</translation>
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
        <translation>Reativar</translation>
    </message>
    <message>
        <source>Take a break from notifications</source>
        <translation>Fazer uma pausa nas notificações</translation>
    </message>
    <message>
        <source>Mute for 1 hour</source>
        <translation>Silenciar por 1 hora</translation>
    </message>
</context>
<context>
    <name>SpeedTestFlow</name>
    <message>
        <source>Run Test</source>
        <translation>Fazer o teste</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Test your internet speed with M-Lab?</source>
        <translation>Testar a velocidade da sua internet com o M-Lab?</translation>
    </message>
    <message>
        <source>The test downloads and then uploads data for about 10 seconds each, to a nearby server of Measurement Lab (M-Lab), a research project. M-Lab publishes every test as open data, including your IP address and the time of the test. Orlicat sends nothing else, and keeps the result only on this computer.</source>
        <translation>O teste baixa e depois envia dados por cerca de 10 segundos cada, para um servidor próximo do Measurement Lab (M-Lab), um projeto de pesquisa. O M-Lab publica cada teste como dados abertos, incluindo o seu endereço IP e o horário do teste. O Orlicat não envia mais nada e guarda o resultado apenas neste computador.</translation>
    </message>
    <message>
        <source>M-Lab Privacy Policy</source>
        <translation>Política de Privacidade do M-Lab</translation>
    </message>
    <message>
        <source>You&apos;re on a hotspot</source>
        <translation>Você está usando um hotspot</translation>
    </message>
    <message>
        <source>Low Data Mode is on for this network</source>
        <translation>O Modo de Dados Reduzidos está ativo nesta rede</translation>
    </message>
    <message>
        <source>A speed test uses %1. Run it anyway?</source>
        <extracomment>%1 is an estimate such as &quot;about 700 MB of data, like the last test&quot;</extracomment>
        <translation>Um teste de velocidade usa %1. Fazer mesmo assim?</translation>
    </message>
</context>
<context>
    <name>SpeedTestPlan</name>
    <message>
        <source>about %1 of data, like the last test</source>
        <extracomment>%1 is an amount of data such as &quot;700 MB&quot;</extracomment>
        <translation>cerca de %1 de dados, como no último teste</translation>
    </message>
    <message>
        <source>from %1 to more than %2 of data, depending on the speed</source>
        <extracomment>%1 and %2 are amounts of data such as &quot;25 MB&quot; and &quot;1.0 GB&quot;</extracomment>
        <translation>de %1 a mais de %2 de dados, dependendo da velocidade</translation>
    </message>
</context>
<context>
    <name>SpeedTestTexts</name>
    <message>
        <source>Finding a test server…</source>
        <translation>Procurando um servidor de teste…</translation>
    </message>
    <message>
        <source>Measuring download…</source>
        <translation>Medindo o download…</translation>
    </message>
    <message>
        <source>Measuring upload…</source>
        <translation>Medindo o upload…</translation>
    </message>
    <message>
        <source>Speed %1</source>
        <extracomment>%1 is the download and upload rates, such as &quot;↓ 45 Mb/s · ↑ 9.5 Mb/s&quot;</extracomment>
        <translation>Velocidade %1</translation>
    </message>
    <message>
        <source>Responsiveness: %1 (%2 RPM)</source>
        <extracomment>%1 is &quot;High&quot;, &quot;Medium&quot; or &quot;Low&quot;; %2 is round trips per minute</extracomment>
        <translation>Responsividade: %1 (%2 RPM)</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Verificando…</translation>
    </message>
    <message>
        <source>Not checked on this connection</source>
        <translation>Não verificado nesta conexão</translation>
    </message>
    <message>
        <source>Couldn&apos;t check</source>
        <translation>Não foi possível verificar</translation>
    </message>
</context>
<context>
    <name>SpeedTestViews</name>
    <message>
        <source>A speed test needs a connection to the internet.</source>
        <translation>Um teste de velocidade precisa de conexão com a internet.</translation>
    </message>
    <message>
        <source>%1: a test uses %2.</source>
        <extracomment>%1 is &quot;Hotspot&quot; or &quot;Low Data Mode&quot;; %2 is an estimate such as &quot;from 25 MB to more than 1.0 GB of data, depending on the speed&quot;</extracomment>
        <translation>%1: um teste usa %2.</translation>
    </message>
    <message>
        <source>Power Saver is on. The test still runs, and keeps the network busy for about 20 seconds.</source>
        <translation>A Economia de energia está ativa. O teste funciona mesmo assim e mantém a rede ocupada por cerca de 20 segundos.</translation>
    </message>
    <message>
        <source>Speed not tested yet</source>
        <translation>Velocidade ainda não testada</translation>
    </message>
    <message>
        <source>Test Again</source>
        <translation>Testar de novo</translation>
    </message>
    <message>
        <source>Test Speed</source>
        <translation>Testar velocidade</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>Latency</source>
        <translation>Latência</translation>
    </message>
    <message>
        <source>Under load</source>
        <translation>Sob carga</translation>
    </message>
    <message>
        <source>M-Lab server in %1</source>
        <extracomment>%1 is a city and country, such as &quot;Frankfurt, Germany&quot;</extracomment>
        <translation>Servidor do M-Lab em %1</translation>
    </message>
    <message>
        <source>%1 used</source>
        <extracomment>%1 is an amount of data, such as &quot;640 MB&quot;</extracomment>
        <translation>%1 usados</translation>
    </message>
    <message>
        <source>Not tested yet. Test Speed, in the toolbar, measures download, upload and latency in about 20 seconds.</source>
        <translation>Ainda não testada. Testar velocidade, na barra de ferramentas, mede download, upload e latência em cerca de 20 segundos.</translation>
    </message>
    <message>
        <source>Tests run on M-Lab servers. M-Lab publishes each result, with your IP address, as open data.</source>
        <translation>Os testes são feitos em servidores do M-Lab. O M-Lab publica cada resultado, com o seu endereço IP, como dados abertos.</translation>
    </message>
    <message>
        <source>Cancel Speed Test</source>
        <translation>Cancelar teste de velocidade</translation>
    </message>
    <message>
        <source>Test download and upload speed with M-Lab</source>
        <translation>Testar a velocidade de download e upload com o M-Lab</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Velocidade</translation>
    </message>
    <message>
        <source>Earlier tests</source>
        <translation>Testes anteriores</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Política de privacidade</translation>
    </message>
    <message>
        <source>Speed test</source>
        <translation>Teste de velocidade</translation>
    </message>
</context>
<context>
    <name>SpeedVerdict</name>
    <message>
        <source>Good for video calls and 4K streaming</source>
        <translation>Bom para videochamadas e streaming em 4K</translation>
    </message>
    <message>
        <source>Good for video calls and HD streaming</source>
        <translation>Bom para videochamadas e streaming em HD</translation>
    </message>
    <message>
        <source>Fine for browsing and music; video may stutter</source>
        <translation>Bom para navegar e ouvir música; vídeos podem travar</translation>
    </message>
    <message>
        <source>Slow: pages and videos will take a while</source>
        <translation>Lenta: páginas e vídeos vão demorar</translation>
    </message>
    <message>
        <source>Calls may lag while something else is downloading.</source>
        <translation>As chamadas podem atrasar enquanto outra coisa estiver sendo baixada.</translation>
    </message>
</context>
<context>
    <name>StatusTexts</name>
    <message>
        <source>Charging · %1</source>
        <translation>Carregando · %1</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>Carregando</translation>
    </message>
    <message>
        <source>On power</source>
        <translation>Na tomada</translation>
    </message>
    <message>
        <source>Discharging · %1</source>
        <translation>Descarregando · %1</translation>
    </message>
    <message>
        <source>On battery</source>
        <translation>Na bateria</translation>
    </message>
    <message>
        <source>%1 cycles</source>
        <translation>%1 ciclos</translation>
    </message>
    <message>
        <source>Health %1</source>
        <translation>Saúde %1</translation>
    </message>
    <message>
        <source>App</source>
        <extracomment>Memory used by applications (a short legend label)</extracomment>
        <translation>Apps</translation>
    </message>
    <message>
        <source>Wired</source>
        <extracomment>Memory the kernel keeps for itself (a short legend label)</extracomment>
        <translation>Fixa</translation>
    </message>
    <message>
        <source>Comp.</source>
        <extracomment>Compressed memory (a short legend label)</extracomment>
        <translation>Comp.</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Livre</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Sem conexão</translation>
    </message>
    <message>
        <source>The system doesn&apos;t allow pings from your user, so Orlicat can&apos;t tell whether a problem is on your network. Pings are allowed for the groups in the system setting net.ipv4.ping_group_range, which includes every group on most desktop systems.</source>
        <translation>O sistema não permite pings do seu usuário, então o Orlicat não consegue dizer se um problema está na sua rede. Os pings são permitidos para os grupos da configuração do sistema net.ipv4.ping_group_range, que inclui todos os grupos na maioria dos sistemas de desktop.</translation>
    </message>
    <message>
        <source>Your router doesn&apos;t answer pings, so Orlicat can&apos;t tell whether a problem is on your network.</source>
        <translation>Seu roteador não responde a pings, então o Orlicat não consegue dizer se um problema está na sua rede.</translation>
    </message>
    <message>
        <source>not allowed</source>
        <extracomment>Router check: the system denied access to the local network</extracomment>
        <translation>não permitido</translation>
    </message>
    <message>
        <source>no reply</source>
        <extracomment>Router or DNS check: nothing answered</extracomment>
        <translation>sem resposta</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Iniciando…</translation>
    </message>
    <message>
        <source>Updated %1 s ago</source>
        <translation>Atualizado há %1 s</translation>
    </message>
</context>
<context>
    <name>SummaryPage</name>
    <message>
        <source>Not measured yet</source>
        <translation>Ainda não medido</translation>
    </message>
    <message>
        <source>Week before: %1</source>
        <translation>Semana anterior: %1</translation>
    </message>
    <message>
        <source>%1. Counts only the time Orlicat was running.</source>
        <translation>%1. Conta apenas o tempo em que o Orlicat estava em execução.</translation>
    </message>
    <message>
        <source>To also compare data used and latency, keep history for 30 days or more in Settings → History.</source>
        <translation>Para comparar também os dados usados e a latência, mantenha o histórico por 30 dias ou mais em Configurações → Histórico.</translation>
    </message>
    <message>
        <source>There&apos;s nothing from the week before to compare with yet.</source>
        <translation>Ainda não há nada da semana anterior para comparar.</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>Problemas</translation>
    </message>
    <message>
        <source>Time in Attention</source>
        <translation>Tempo em Atenção</translation>
    </message>
    <message>
        <source>Time in Critical</source>
        <translation>Tempo em Crítico</translation>
    </message>
    <message>
        <source>Data use</source>
        <translation>Uso de dados</translation>
    </message>
    <message>
        <source>Typical latency</source>
        <translation>Latência típica</translation>
    </message>
    <message>
        <source>Worst moment</source>
        <translation>Pior momento</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Área</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duração</translation>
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
        <translation>Velocidade do ventilador</translation>
    </message>
    <message>
        <source>The hottest CPU and GPU sensors, read from the computer&apos;s hardware monitors (hwmon). High temperatures under load are normal; the system slows the computer down only when the thermal state changes.</source>
        <translation>Os sensores mais quentes de CPU e GPU, lidos dos monitores de hardware do computador (hwmon). Temperaturas altas sob carga são normais; o sistema só deixa o computador mais lento quando o estado térmico muda.</translation>
    </message>
    <message>
        <source>This computer didn&apos;t report its temperature sensors; the thermal state comes from the system&apos;s thermal zones.</source>
        <translation>Este computador não informou seus sensores de temperatura; o estado térmico vem das zonas térmicas do sistema.</translation>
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
        <translation>Sério</translation>
    </message>
    <message>
        <source>Critical</source>
        <translation>Crítico</translation>
    </message>
    <message>
        <source>No fan</source>
        <translation>Sem ventilador</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desligado</translation>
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
        <translation>Sem resposta</translation>
    </message>
    <message>
        <source>Your router (%1)</source>
        <translation>Seu roteador (%1)</translation>
    </message>
    <message>
        <source>The delay starts at your router (%1 → %2 ms): the problem is on your local network, such as the Wi-Fi.</source>
        <translation>O atraso começa no seu roteador (%1 → %2 ms): o problema está na sua rede local, como o Wi-Fi.</translation>
    </message>
    <message>
        <source>The delay starts at hop %1 (%2 → %3 ms), after your router: it&apos;s on the way to %4, not on your network.</source>
        <translation>O atraso começa no salto %1 (%2 → %3 ms), depois do seu roteador: está no caminho até %4, não na sua rede.</translation>
    </message>
    <message>
        <source>No hop adds a big delay: the time grows little by little along the way.</source>
        <translation>Nenhum salto acrescenta um grande atraso: o tempo cresce aos poucos ao longo do caminho.</translation>
    </message>
    <message>
        <source>%1 didn&apos;t answer the last probes; the route shows how far they got.</source>
        <translation>%1 não respondeu às últimas sondas; a rota mostra até onde elas chegaram.</translation>
    </message>
    <message>
        <source>Router</source>
        <translation>Roteador</translation>
    </message>
    <message>
        <source>Latency</source>
        <translation>Latência</translation>
    </message>
    <message>
        <source>Shows the path your data takes to %1, one router at a time, and where the delay starts.</source>
        <translation>Mostra o caminho que seus dados percorrem até %1, um roteador por vez, e onde o atraso começa.</translation>
    </message>
    <message>
        <source>Trace route</source>
        <translation>Rastrear rota</translation>
    </message>
    <message>
        <source>Trace again</source>
        <translation>Rastrear de novo</translation>
    </message>
    <message>
        <source>Orlicat couldn&apos;t trace the route to %1. Check the connection and try again.</source>
        <translation>O Orlicat não conseguiu rastrear a rota até %1. Verifique a conexão e tente de novo.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Route to the internet</source>
        <translation>Rota até a internet</translation>
    </message>
    <message>
        <source>Tracing…</source>
        <translation>Rastreando…</translation>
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
    <name>UserDefaults</name>
    <message>
        <source>the settings folder is not answering</source>
        <translation>a pasta das configurações não responde</translation>
    </message>
    <message>
        <source>Your settings file couldn&apos;t be read, so every setting is back to its default. The file is kept as %1.</source>
        <extracomment>%1 is the path of the kept file.</extracomment>
        <translation>Não foi possível ler seu arquivo de configurações, então todas as configurações voltaram ao padrão. O arquivo foi guardado como %1.</translation>
    </message>
</context>
<context>
    <name>VolumeEjection</name>
    <message>
        <source>Eject “%1” and the other volumes on its disk?</source>
        <translation>Ejetar “%1” e os outros volumes do mesmo disco?</translation>
    </message>
    <message>
        <source>These volumes are on the same disk and will be ejected too: %1.</source>
        <translation>Estes volumes estão no mesmo disco e também serão ejetados: %1.</translation>
    </message>
    <message>
        <source>Eject All</source>
        <translation>Ejetar tudo</translation>
    </message>
    <message>
        <source>working in a folder on this disk</source>
        <translation>trabalhando em uma pasta deste disco</translation>
    </message>
    <message>
        <source>1 open file</source>
        <translation>1 arquivo aberto</translation>
    </message>
    <message>
        <source>%1 open files</source>
        <translation>%1 arquivos abertos</translation>
    </message>
    <message>
        <source>Eject %1</source>
        <extracomment>Spoken name of the eject button of one volume</extracomment>
        <translation>Ejetar %1</translation>
    </message>
    <message>
        <source>Ejecting…</source>
        <translation>Ejetando…</translation>
    </message>
    <message>
        <source>Eject</source>
        <translation>Ejetar</translation>
    </message>
    <message>
        <source>“%1” is in use. Quit what is using it, then eject again.</source>
        <translation>“%1” está em uso. Feche o que o está usando e ejete de novo.</translation>
    </message>
</context>
<context>
    <name>VolumeEjector</name>
    <message>
        <source>The storage service (UDisks2) is not available.</source>
        <translation>O serviço de armazenamento (UDisks2) não está disponível.</translation>
    </message>
    <message>
        <source>This volume is not a drive that can be ejected.</source>
        <translation>Este volume não é uma unidade que possa ser ejetada.</translation>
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
        <translation>Nenhum problema esta semana</translation>
    </message>
    <message>
        <source>%1 problems this week</source>
        <translation>%1 problemas esta semana</translation>
    </message>
    <message>
        <source>1 fewer than last week</source>
        <translation>menos 1 do que na semana passada</translation>
    </message>
    <message>
        <source>1 more than last week</source>
        <translation>mais 1 do que na semana passada</translation>
    </message>
    <message>
        <source>the same as last week</source>
        <translation>o mesmo que na semana passada</translation>
    </message>
    <message>
        <source>%1 fewer than last week</source>
        <translation>menos %1 do que na semana passada</translation>
    </message>
    <message>
        <source>%1 more than last week</source>
        <translation>mais %1 do que na semana passada</translation>
    </message>
    <message>
        <source>%1 (%2).</source>
        <extracomment>Problems this week, then how that compares with last week</extracomment>
        <translation>%1 (%2).</translation>
    </message>
    <message>
        <source>A quiet week: no problems.</source>
        <translation>Uma semana tranquila: nenhum problema.</translation>
    </message>
    <message>
        <source>1 problem in the last 7 days, %1 in total.</source>
        <translation>1 problema nos últimos 7 dias, %1 no total.</translation>
    </message>
    <message>
        <source>%1 problems in the last 7 days, %2 in total.</source>
        <translation>%1 problemas nos últimos 7 dias, %2 no total.</translation>
    </message>
    <message>
        <source>Most affected: %1.</source>
        <translation>Mais afetado: %1.</translation>
    </message>
    <message>
        <source>Data used: %1.</source>
        <translation>Dados usados: %1.</translation>
    </message>
    <message>
        <source>1 problem</source>
        <translation>1 problema</translation>
    </message>
    <message>
        <source>No problems</source>
        <translation>Nenhum problema</translation>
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
<context>
    <name>WidgetPresentation</name>
    <message>
        <source>Open Orlicat to see your computer here.</source>
        <translation>Abra o Orlicat para ver o seu computador aqui.</translation>
    </message>
    <message>
        <source>No reading yet</source>
        <translation>Ainda sem leitura</translation>
    </message>
    <message>
        <source>Orlicat is closed · last reading: %1</source>
        <translation>O Orlicat está fechado · última leitura: %1</translation>
    </message>
    <message>
        <source>No new reading since %1</source>
        <translation>Sem nova leitura desde %1</translation>
    </message>
    <message>
        <source>Updated just now</source>
        <translation>Atualizado agora mesmo</translation>
    </message>
    <message numerus="yes">
        <source>Updated %n min ago</source>
        <translation>
            <numerusform>Atualizado há %n min</numerusform>
            <numerusform>Atualizado há %n min</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WidgetProgram</name>
    <message>
        <source>Orlicat widget</source>
        <translation>Widget do Orlicat</translation>
    </message>
    <message>
        <source>Your computer&apos;s state at a glance, in plain words.</source>
        <translation>O estado do seu computador de relance, em palavras simples.</translation>
    </message>
    <message>
        <source>The widget&apos;s size: small, medium or large.</source>
        <translation>O tamanho do widget: small, medium ou large.</translation>
    </message>
    <message>
        <source>Unknown size “%1”: use small, medium or large.</source>
        <translation>Tamanho desconhecido “%1”: use small, medium ou large.</translation>
    </message>
</context>
<context>
    <name>WindowChrome</name>
    <message>
        <source>Last 7 days</source>
        <translation>Últimos 7 dias</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtrar</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notificações</translation>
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
        <translation>Visão geral</translation>
    </message>
    <message>
        <source>Processes</source>
        <translation>Processos</translation>
    </message>
    <message>
        <source>This Computer</source>
        <translation>Este computador</translation>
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
        <translation>Resumo semanal</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
</context>
<context>
    <name>WindowSidebar</name>
    <message>
        <source>Monitoring</source>
        <translation>Monitoramento</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Histórico</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>This Computer</source>
        <translation>Este computador</translation>
    </message>
</context>
</TS>
