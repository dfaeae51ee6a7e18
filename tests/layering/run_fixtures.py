#!/usr/bin/env python3
"""Runs scripts/check-layering on each fixture tree beside this file and checks
its exit code and that it prints exactly the expected lines (each given by a
fragment, in output order)."""
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
CHECKER = HERE.parent.parent / 'scripts' / 'check-layering'

CASES = [
    # tree, exit code, fragments of the lines it prints
    ('clean', 0, ['layering: ok (12 files)']),
    ('factory', 0, ['layering: ok (3 files)']),
    ('literals', 0, ['layering: ok (1 files)']),
    ('upward', 1, ['config/settings.cpp:1: "update/update_flags.h": upward include: update is above config',
                   'platform/files.cpp:1: "common/lock.h": upward include: common is above platform']),
    ('same_level', 1, ['download/download_list.cpp:1: "archive/extract.h": same-level include: '
                       'web, download, archive, system do not include each other']),
    ('resources', 1, ['config/messages.cpp:1: "resources/artwork.h": upward include: resources is above config',
                      'resources/artwork.h:1: "config/messages.h": resources includes only common, platform, resources']),
    ('backend_outside', 1, [
        'platform/files.cpp:1: "platform/posix/errors.h": backend folder platform/posix is included only from inside it',
        'ui/gtk/gtk_toolkit.cpp:1: "ui/headless/headless_toolkit.h": backend folder ui/headless is included only '
        'from inside it and from ui/toolkit_factory.cpp',
        'ui/toolkit_factory.cpp:1: "platform/posix/errors.h": backend folder platform/posix',
        'ui/window.cpp:1: "ui/headless/headless_toolkit.h": backend folder ui/headless',
        'update/main_window.cpp:1: "ui/headless/headless_toolkit.h": backend folder ui/headless']),
    ('os_header', 1, ['config/settings.cpp:2: <unistd.h>: operating-system header outside src/platform',
                      'ui/render.cpp:1: <cairo.h>: operating-system header',
                      'ui/render.cpp:2: <pango/pangocairo.h>: operating-system header',
                      'ui/window.cpp:1: <Windows.h>: operating-system header',
                      'ui/window.cpp:2: <sys/types.h>: operating-system header']),
    ('library', 1, ['system/file_ops.cpp:1: <zlib.h>: zlib/minizip is used only in archive/',
                    'update/version_check.cpp:1: <curl/curl.h>: libcurl is used only in download/']),
    ('macro_name', 1, ['ui/message_box.h:1: MessageBox: a <windows.h> macro name used as an identifier',
                       'ui/window.cpp:1: SetWindowText: a <windows.h> macro name',
                       'ui/window.cpp:1: small: a <windows.h> macro name',
                       'ui/window.cpp:1: Yield: a <windows.h> macro name']),
    ('get_message', 1, ['platform/system_error_text.cpp:2: GetMessage: a <windows.h> macro name used as an '
                        'identifier in a file that includes <windows.h>']),
    ('unknown_include', 1, ['config/settings.cpp:1: "settings_private.h": not a file under src/ nor a generated header',
                            'config/settings.cpp:2: "../../outside.h": not a file under src/',
                            'main.cpp:1: main.cpp: file outside the layer folders']),
]


def main():
    failures = 0
    for tree, code, fragments in CASES:
        run = subprocess.run([sys.executable, str(CHECKER), str(HERE / tree)],
                             capture_output=True, text=True, cwd=HERE / tree)
        lines = run.stdout.splitlines()
        matched = len(lines) == len(fragments) and all(f in line for f, line in zip(fragments, lines))
        if run.returncode != code or not matched or run.stderr:
            failures += 1
            print(f'FAIL {tree}: exit {run.returncode} (expected {code})\n{run.stdout}{run.stderr}'
                  + ''.join(f'  expected: {f}\n' for f in fragments))
        else:
            print(f'ok   {tree}')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
