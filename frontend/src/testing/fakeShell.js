import { vi } from "vitest";

// Stands in for the IPC internals that the shell puts into the page. `commands` maps a command
// name to its answer, or to a function of (args, options) whose return value or throw is the
// answer. A command without an entry is refused, as the shell refuses unknown commands.
export function fakeShell(commands = {}) {
  const invoke = vi.fn(async (cmd, args, options) => {
    if (!(cmd in commands)) throw `command ${cmd} not found`;
    const answer = commands[cmd];
    return typeof answer === "function" ? answer(args, options) : answer;
  });
  window.__CORVELA_INTERNALS__ = { invoke };
  return invoke;
}

// The calls made so far with the given command name: their argument objects.
export function callsOf(invoke, cmd) {
  return invoke.mock.calls.filter(([name]) => name === cmd).map(([, args]) => args);
}

// The command names called so far, in order.
export function commandsOf(invoke) {
  return invoke.mock.calls.map(([name]) => name);
}
