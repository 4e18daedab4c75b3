"""Talks to the real harbour program headless: steps go in on standard input, one line each, and the
`state` step answers with what the player sees as one line of JSON."""
import json
import os
import subprocess

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEFAULT_BINARY = os.path.join(ROOT, "build", "dev", "harbour")


class Game:
    def __init__(self, data_dir, clock, seed, binary=DEFAULT_BINARY):
        os.makedirs(data_dir, exist_ok=True)
        self.proc = subprocess.Popen(
            [binary, "--headless", "--data-dir", data_dir, "--clock", str(clock), "--seed", str(seed), "--ads", "none",
             "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(os.path.join(data_dir, "stderr.txt"), "w"), text=True, bufsize=1)
        self.start = clock
        self.state = self.do()

    def do(self, *steps):
        """Runs the steps, then answers the state after them."""
        for s in steps:
            self.proc.stdin.write(s + "\n")
        self.proc.stdin.write("state\n")
        self.proc.stdin.flush()
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("the game stopped (exit %s)" % self.proc.poll())
            if line.startswith("{"):
                self.state = json.loads(line)
                return self.state

    def seconds(self):
        return self.state["clock"] - self.start

    def close(self):
        try:
            self.proc.stdin.write("quit\n")
            self.proc.stdin.close()
        except (BrokenPipeError, OSError):
            pass
        self.proc.wait(timeout=60)
