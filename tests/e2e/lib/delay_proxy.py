#!/usr/bin/env python3
"""A delaying TCP proxy on 127.0.0.1 for network-play tests.

Every connection made to the proxy is forwarded to 127.0.0.1 at the port TARGET names: a
number, or a file that holds it (read at each new connection, so that the proxy can start
before the server listens). Each direction holds
every chunk of bytes it reads for a one-way delay of D ms plus a jitter drawn evenly from
-J..+J ms, but never lets a chunk overtake the one before it: the bytes of a stream keep
their order (a chunk whose drawn time lies before its predecessor's goes right after it).

Usage: delay_proxy.py PORT_FILE TARGET DELAY_MS JITTER_MS [SEED]
The proxy's own port (picked by the system) is written to PORT_FILE once it listens and the
target's port is known (a TARGET file has something in it). It runs until it is killed.
"""
import os
import queue
import random
import socket
import sys
import threading
import time


def pump(src, dst, delay, jitter, rng):
    """Reads src and writes dst, each chunk at its delivery time."""
    chunks = queue.Queue()

    def writer():
        try:
            while True:
                item = chunks.get()
                if item is None:
                    dst.shutdown(socket.SHUT_WR)
                    return
                when, data = item
                wait = when - time.monotonic()
                if wait > 0:
                    time.sleep(wait)
                dst.sendall(data)
        except OSError:
            pass
        finally:
            # A broken write side ends the reading side too.
            try:
                src.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    w = threading.Thread(target=writer, daemon=True)
    w.start()
    last = 0.0
    try:
        while True:
            data = src.recv(65536)
            if not data:
                break
            when = time.monotonic() + (delay + rng.uniform(-jitter, jitter)) / 1000.0
            last = max(last, when)
            chunks.put((last, data))
    except OSError:
        pass
    chunks.put(None)
    w.join()


def target_port(target):
    if target.isdigit():
        return int(target)
    with open(target) as f:
        return int(f.read().strip())


def target_known(target):
    if target.isdigit():
        return True
    try:
        with open(target) as f:
            return bool(f.read().strip())
    except OSError:
        return False


def serve(client, target, delay, jitter, seed):
    try:
        server = socket.create_connection(("127.0.0.1", target_port(target)))
    except OSError:
        client.close()
        return
    for s in (client, server):
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    up = threading.Thread(target=pump, args=(client, server, delay, jitter, random.Random(seed)), daemon=True)
    down = threading.Thread(target=pump, args=(server, client, delay, jitter, random.Random(seed + 1)), daemon=True)
    up.start()
    down.start()
    up.join()
    down.join()
    client.close()
    server.close()


def main():
    if len(sys.argv) not in (5, 6):
        print(__doc__, file=sys.stderr)
        return 2
    port_file, target = sys.argv[1], sys.argv[2]
    delay, jitter = float(sys.argv[3]), float(sys.argv[4])
    seed = int(sys.argv[5]) if len(sys.argv) == 6 else 1
    listening = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listening.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listening.bind(("127.0.0.1", 0))
    listening.listen(16)
    while not target_known(target):
        time.sleep(0.01)
    with open(port_file + ".tmp", "w") as f:
        f.write("%d\n" % listening.getsockname()[1])
    os.replace(port_file + ".tmp", port_file)
    n = 0
    while True:
        client, _ = listening.accept()
        n += 1
        threading.Thread(target=serve, args=(client, target, delay, jitter, seed * 100 + 2 * n),
                         daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
