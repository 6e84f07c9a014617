#!/usr/bin/env python3
"""Prints the native widgets of a running program as the accessibility bus shows them, as JSON.

`accessible.py NAME`: one object per window of the application NAME (the page's own content left out),
{"role", "name", "widgets": [{"role", "name", "x", "y", "width", "height"}, ...]} in tree order.
"""
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

SKIP = {"document web", "scroll pane"}


def widgets(node, out):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        role = child.get_role_name()
        if role in SKIP:
            continue
        box = child.get_extents(Atspi.CoordType.SCREEN)
        out.append({"role": role, "name": child.get_name(), "x": box.x, "y": box.y,
                    "width": box.width, "height": box.height})
        widgets(child, out)
    return out


desktop = Atspi.get_desktop(0)
windows = []
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is None or app.get_name() != sys.argv[1]:
        continue
    for j in range(app.get_child_count()):
        window = app.get_child_at_index(j)
        windows.append({"role": window.get_role_name(), "name": window.get_name(), "widgets": widgets(window, [])})
print(json.dumps(windows))
