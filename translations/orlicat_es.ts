<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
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
</TS>
