#!/usr/bin/env python3
"""A window of another program that offers one file for dragging: `drag_source.py FILE X Y`.

It stands at X, Y (no window manager places it), 200 x 120 pixels, and prints "ready" once shown
and "dropped" once a target has taken the file's URI.
"""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gio, Gtk  # noqa: E402

path, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
uri = Gio.File.new_for_path(path).get_uri()


def say(text):
    print(text, flush=True)


def on_data_get(_widget, _context, data, _info, _time):
    data.set_uris([uri])
    say("dropped")


window = Gtk.Window(title="drag source")
window.set_default_size(200, 120)
window.move(x, y)
window.connect("destroy", Gtk.main_quit)
box = Gtk.EventBox()
box.add(Gtk.Label(label="dropme"))
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
box.drag_source_add_uri_targets()
box.connect("drag-data-get", on_data_get)
window.add(box)
window.connect("map-event", lambda *_: say("ready"))
window.show_all()
Gtk.main()
