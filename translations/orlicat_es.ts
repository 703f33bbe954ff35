<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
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
</TS>
