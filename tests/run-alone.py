#!/usr/bin/env python3
"""Runs every test on its own and in other orders, so that none leans on what another left:
each Qt Test function and each of its data rows alone, each Qt Test executable's functions in
reverse order, and the GoogleTest executables shuffled (CTest already runs their cases one by
one). Takes the build folder; uses CTest's own list, commands and environments.

    tests/run-alone.py build
"""
import json
import os
import subprocess
import sys


def ctest_entries(build):
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    for test in json.loads(listing)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        environment = dict(os.environ)
        for setting in properties.get("ENVIRONMENT", []):
            name, _, value = setting.partition("=")
            environment[name] = value
        yield test["name"], test["command"], environment, properties.get("LABELS", [])


def run(command, environment):
    done = subprocess.run(command, env=environment, capture_output=True, text=True, timeout=300)
    return done.returncode == 0, done.stdout, done.stderr


def qt_runs(executable, environment):
    """Each function alone, each data row alone, then all functions in reverse order."""
    listed = run([executable, "-datatags"], environment)[1].splitlines()
    functions, runs = [], []
    for line in listed:
        parts = line.split(" ", 2)
        if len(parts) < 2 or not parts[1].isidentifier():
            continue
        if parts[1] not in functions:
            functions.append(parts[1])
            runs.append([parts[1]])
        if len(parts) == 3:
            runs.append([f"{parts[1]}:{parts[2]}"])
    runs.append(list(reversed(functions)))
    return runs


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    passed, failed, seen = 0, [], set()
    for name, command, environment, labels in ctest_entries(build):
        executable = command[0]
        if "ui" in labels:
            if name != os.path.basename(executable):
                continue  # the same executable again under other settings
            runs = [[executable] + arguments for arguments in qt_runs(executable, environment)]
        elif any(argument.startswith("--gtest_filter") for argument in command[1:]):
            if executable in seen:
                continue
            seen.add(executable)
            runs = [[executable, "--gtest_shuffle", "--gtest_repeat=3", "--gtest_brief=1"]]
        else:
            continue
        for arguments in runs:
            ok, output, errors = run(arguments, environment)
            if ok:
                passed += 1
            else:
                failed.append(" ".join(arguments[1:]) + f" ({name})")
                print(f"FAILED: {name}: {' '.join(arguments[1:])}\n{(output + errors)[-3000:]}", file=sys.stderr)
    for failure in failed:
        print("failed alone or reordered:", failure)
    print(f"{passed} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
