#!/usr/bin/env python3
"""Installs the build into a temporary prefix and checks that what the programs
name is there: their desktop entries, the bus service that starts Orlicat for a
verb, the binaries and the icon."""
import configparser
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile


def desktop_entry(path: pathlib.Path) -> configparser.SectionProxy:
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


def main() -> int:
    build, source = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    faults = []
    with tempfile.TemporaryDirectory(prefix="orlicat-install-") as prefix:
        root = pathlib.Path(prefix)
        subprocess.run(["cmake", "--install", str(build), "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        for program in ("orlicat", "orlicat-widget"):
            binary = root / "bin" / program
            if not binary.is_file():
                faults.append(f"bin/{program} is not installed")
        applications = root / "share/applications"
        # The desktop files the programs name (Qt's desktop file name), beside the main entry.
        named = {"orlicat"}
        for path in (source / "src").rglob("main.cpp"):
            named.update(re.findall(r'setDesktopFileName\(QStringLiteral\("([^"]+)"\)\)', path.read_text()))
        for name in sorted(named):
            entry_path = applications / f"{name}.desktop"
            if not entry_path.is_file():
                faults.append(f"{name}.desktop is named by a program but not installed")
                continue
            exec_line = desktop_entry(entry_path).get("Exec", "")
            program = exec_line.split()[0] if exec_line else ""
            if not (root / "bin" / program).is_file():
                faults.append(f"{name}.desktop runs '{program}', which is not installed")
            validate = shutil.which("desktop-file-validate")
            if validate:
                checked = subprocess.run([validate, str(entry_path)], capture_output=True, text=True)
                if checked.returncode != 0:
                    faults.append(f"{name}.desktop: {checked.stdout.strip()}")
        # The name the verbs look for among the bus's activatable names.
        bus_name = re.search(r'serviceName = "([^"]+)"', (source / "src/Shared/AppBus.h").read_text()).group(1)
        service = root / "share/dbus-1/services" / f"{bus_name}.service"
        if not service.is_file():
            faults.append(f"no bus service file for {bus_name}")
        else:
            fields = dict(line.split("=", 1) for line in service.read_text().splitlines() if "=" in line)
            if fields.get("Name") != bus_name:
                faults.append(f"{service.name} names {fields.get('Name')!r}")
            # The file is written for the configured prefix, not the temporary one.
            cache = (build / "CMakeCache.txt").read_text()
            configured = re.search(r"^CMAKE_INSTALL_PREFIX:PATH=(.*)$", cache, re.M).group(1)
            if fields.get("Exec", "").split()[:1] != [f"{configured}/bin/orlicat"]:
                faults.append(f"{service.name} runs {fields.get('Exec')!r}, not {configured}/bin/orlicat")
        if not (root / "share/icons/hicolor/scalable/apps/orlicat.svg").is_file():
            faults.append("the application icon is not installed")
    for fault in faults:
        print(fault, file=sys.stderr)
    if not faults:
        print("check-install: every file the programs name is installed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
