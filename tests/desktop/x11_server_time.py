"""Prints the X server's current time on the display given as the argument: the time stamp of a
property change on a window of its own (libX11 through ctypes; no X library for Python needed)."""

import ctypes
import ctypes.util
import sys

PROPERTY_NOTIFY = 28
PROPERTY_CHANGE_MASK = 1 << 22
PROP_MODE_APPEND = 2


class PropertyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("atom", ctypes.c_ulong), ("time", ctypes.c_ulong), ("state", ctypes.c_int)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xproperty", PropertyEvent),
                ("pad", ctypes.c_long * 24)]


def main():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint,
                                        ctypes.c_ulong, ctypes.c_ulong]
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                    ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_char_p,
                                    ctypes.c_int]
    x11.XWindowEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long,
                                 ctypes.POINTER(Event)]
    display = x11.XOpenDisplay(sys.argv[1].encode())
    if not display:
        sys.exit("cannot open display " + sys.argv[1])
    window = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0,
                                     0)
    x11.XSelectInput(display, window, PROPERTY_CHANGE_MASK)
    atom = x11.XInternAtom(display, b"VELTARO_TEST_TIME", 0)
    x11.XChangeProperty(display, window, atom, atom, 8, PROP_MODE_APPEND, b"", 0)
    event = Event()
    x11.XWindowEvent(display, window, PROPERTY_CHANGE_MASK, ctypes.byref(event))
    print(event.xproperty.time)


if __name__ == "__main__":
    main()
