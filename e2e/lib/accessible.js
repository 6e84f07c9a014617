// The program's native widgets (menu bar items, message-box buttons) read over a private accessibility
// bus: their texts and places cannot be read from X.
import { execFile } from "node:child_process";
import { join } from "node:path";
import { promisify } from "node:util";

import { root } from "./harness.js";

const run = promisify(execFile);

// A session bus of its own; `env` lets a program started with it show its widgets there.
export async function accessibilityBus() {
  const { stdout } = await run("dbus-launch", ["--sh-syntax"]);
  const address = stdout.match(/DBUS_SESSION_BUS_ADDRESS='([^']+)'/)[1];
  const pid = Number(stdout.match(/DBUS_SESSION_BUS_PID=(\d+)/)[1]);
  // Asked for by address: the display's root window may still name the bus of an earlier program.
  const { stdout: reply } = await run(
    "dbus-send",
    ["--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
    { env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: address } },
  );
  const a11y = reply.match(/string "([^"]+)"/)[1];
  const env = { DBUS_SESSION_BUS_ADDRESS: address, AT_SPI_BUS_ADDRESS: a11y, NO_AT_BRIDGE: "0" };
  return {
    env,
    // The program's windows: [{ role, name, widgets: [{ role, name, x, y, width, height }] }].
    windows: async () => {
      const { stdout: text } = await run("/usr/bin/python3", [join(root, "e2e/lib/accessible.py"), "corvela"], {
        env: { ...process.env, ...env },
        timeout: 20000,
      });
      return JSON.parse(text);
    },
    stop: () => {
      try {
        process.kill(pid);
      } catch {
        // gone already
      }
    },
  };
}

// The buttons of every message box, left to right: [[label, ...], ...].
export async function messageBoxButtons(bus) {
  const boxes = (await bus.windows()).filter((w) => w.role === "alert" || w.role === "dialog");
  return boxes.map((box) =>
    box.widgets
      .filter((w) => w.role === "push button")
      .sort((a, b) => a.x - b.x)
      .map((w) => w.name),
  );
}
