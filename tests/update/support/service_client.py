"""One updater's dialogue with the update service, for tests that run it as another user.

Usage: service_client.py PORT PROGRAM FOLDER
Sends "filename=", "updatefolder=" and empty lines while the reply is "2" (within 20 s), and
prints the replies to the empty lines, separated by blanks.
"""
import socket
import sys
import time


def main():
    port, program, folder = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    connection = socket.create_connection(("127.0.0.1", port), timeout=5)
    reader = connection.makefile("rb")

    def request(line):
        connection.sendall(line.encode("utf-8") + b"\r\n")
        return reader.readline().decode("utf-8").rstrip("\r\n")

    request("filename=" + program)
    request("updatefolder=" + folder)
    replies = [request("")]
    deadline = time.monotonic() + 20
    while replies[-1] in ("1", "2") and time.monotonic() < deadline:
        time.sleep(0.05)
        replies.append(request(""))
    # Only the first reply and the end count: the polls in between are all "2".
    print(replies[0], replies[-1])


if __name__ == "__main__":
    main()
