"""An update server that never gets going: it accepts connections on 127.0.0.1 and a free port and
trickles its greeting one byte at a time, never finishing it.

Usage: stalling_ftp_server.py
Prints "FTP listening on 127.0.0.1:PORT" once it accepts connections; ends on SIGTERM.
"""
import signal
import socket
import sys
import threading
import time


def trickle(connection):
    try:
        while True:
            connection.sendall(b"2")
            time.sleep(0.2)
    except OSError:
        pass


def main():
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(16)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print("FTP listening on 127.0.0.1:%d" % server.getsockname()[1], flush=True)
    while True:
        connection, _ = server.accept()
        threading.Thread(target=trickle, args=(connection,), daemon=True).start()


if __name__ == "__main__":
    main()
