#!/usr/bin/python3
"""Prints, one per line, every text the program with the given process id shows through
the accessibility bus (AT-SPI): the names, descriptions and texts of all its accessible
objects, windows and their controls. Pop-up menus are no window of the program's tree:
with --popups SECONDS it prints instead the texts of the menus that open within that time.
With --roles it prints each object as DEPTH|ROLE|NAME|DESCRIPTION|LABELLED-BY (the windows
at depth 1),
with --events SECONDS what a screen reader is told within that time, as
PID|EVENT|ROLE|NAME|DESCRIPTION (PID 0: of every program, for one that starts meanwhile).
Usage: accessible_texts.py PID [--popups SECONDS | --roles | --events SECONDS]"""
import sys
import warnings

import gi

# get_text_iface is deprecated in newer releases, which answer it all the same.
warnings.filterwarnings("ignore", category=DeprecationWarning)

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def texts_of(node, depth=0, seen=None):
    if node is None or depth > 60:
        return
    try:
        yield node.get_name() or ""
        yield node.get_description() or ""
        text = node.get_text_iface()
        if text is not None:
            yield Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text)) or ""
        for i in range(node.get_child_count()):
            yield from texts_of(node.get_child_at_index(i), depth + 1)
    except gi.repository.GLib.GError:
        return  # gone meanwhile


def print_texts(node):
    for line in texts_of(node):
        for part in line.splitlines():
            if part.strip():
                print(part, flush=True)


def popups(pid, seconds):
    def shown(event):
        try:
            source = event.source
            if source.get_process_id() == pid and source.get_role() in (
                    Atspi.Role.MENU, Atspi.Role.POPUP_MENU):
                print_texts(source)
        except gi.repository.GLib.GError:
            pass  # gone meanwhile

    listener = Atspi.EventListener.new(shown)
    listener.register("object:state-changed:showing")
    listener.register("window:activate")
    listener.register("object:state-changed:visible")
    GLib.timeout_add(int(seconds * 1000), lambda: Atspi.event_quit() or False)
    Atspi.event_main()


def one_line(text):
    return " ".join((text or "").split())


def described(node):
    return "|".join([node.get_role_name(), one_line(node.get_name()),
                     one_line(node.get_description())])


def labels_of(node):
    names = []
    for relation in node.get_relation_set() or []:
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            for i in range(relation.get_n_targets()):
                names.append(one_line(relation.get_target(i).get_name()))
    return ", ".join(names)


def roles_of(node, depth=0):
    if node is None or depth > 60:
        return
    try:
        yield "%d|%s|%s" % (depth, described(node), labels_of(node))
        for i in range(node.get_child_count()):
            yield from roles_of(node.get_child_at_index(i), depth + 1)
    except gi.repository.GLib.GError:
        return  # gone meanwhile


def events(pid, seconds):
    def told(event):
        try:
            source = event.source
            source_pid = source.get_process_id()
            if pid and source_pid != pid:
                return
            print("%d|%s|%s" % (source_pid, event.type, described(source)), flush=True)
        except gi.repository.GLib.GError:
            pass  # gone meanwhile

    listener = Atspi.EventListener.new(told)
    for kind in ("object:property-change:accessible-name", "object:state-changed:showing",
                 "object:state-changed:focused", "window:activate"):
        listener.register(kind)
    print("listening", flush=True)
    GLib.timeout_add(int(seconds * 1000), lambda: Atspi.event_quit() or False)
    Atspi.event_main()


def main():
    pid = int(sys.argv[1])
    if len(sys.argv) > 3 and sys.argv[2] == "--popups":
        popups(pid, float(sys.argv[3]))
        return
    if len(sys.argv) > 3 and sys.argv[2] == "--events":
        events(pid, float(sys.argv[3]))
        return
    roles = len(sys.argv) > 2 and sys.argv[2] == "--roles"
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is None or app.get_process_id() != pid:
                continue
        except gi.repository.GLib.GError:
            continue
        if roles:
            for line in roles_of(app):
                print(line, flush=True)
        else:
            print_texts(app)


main()
