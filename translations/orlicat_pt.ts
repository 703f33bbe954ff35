<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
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
</TS>
