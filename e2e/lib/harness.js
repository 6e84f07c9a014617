// Starts the real program for a test, drives it through WebKitWebDriver, and answers its native windows.
import { execFile, spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync } from "node:fs";
import { createServer as createHttpServer } from "node:http";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { promisify } from "node:util";
import { remote } from "webdriverio";

const run = promisify(execFile);
const here = new URL(".", import.meta.url).pathname;

export const root = resolve(here, "../..");
export const binary = process.env.CORVELA_BINARY ?? join(root, "build/corvela");
export const screenshots = process.env.CORVELA_SCREENSHOTS ?? join(root, "build/e2e-screenshots");

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls `probe` until it yields a truthy value or the time is up.
export async function waitFor(probe, { timeout = 10000, interval = 100, what = "condition" } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(interval);
  }
}

// Waits until `find()` yields no element. One that vanishes while WebKitWebDriver builds its handle
// answers "stale element reference", which for this wait means it is gone.
export async function waitGone(find, what = "an element to go") {
  await waitFor(async () => {
    try {
      return !(await (await find()).isExisting());
    } catch (error) {
      if (error.name === "stale element reference") return true;
      throw error;
    }
  }, { what });
}

// A fresh home with its own XDG folders; the program's data folder is `dataDir` (not created).
export function freshHome() {
  const home = mkdtempSync(join(tmpdir(), "corvela-e2e-"));
  const env = {
    HOME: home,
    XDG_DATA_HOME: join(home, ".local/share"),
    XDG_CONFIG_HOME: join(home, ".config"),
    XDG_CACHE_HOME: join(home, ".cache"),
  };
  mkdirSync(env.XDG_CACHE_HOME, { recursive: true });
  return {
    home,
    env,
    dataDir: join(env.XDG_DATA_HOME, "Corvela"),
    // The web process may still be writing its caches for a moment after the program has gone.
    remove: () => {
      try {
        rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
      } catch {
        // left for the system's temporary-file clean-up
      }
    },
  };
}

function programEnv(extra) {
  const env = { ...process.env, ...extra };
  delete env.WEBKIT_INSPECTOR_SERVER;
  return env;
}

// Collects a child's output; `text()` is everything so far.
function collect(stream) {
  let text = "";
  stream.setEncoding("utf8");
  stream.on("data", (chunk) => (text += chunk));
  return { text: () => text };
}

// The program on its own, without WebDriver: for exit codes, menus and start-up output.
export function launch({ env = {} } = {}) {
  const child = spawn(binary, [], { env: programEnv(env), stdio: ["ignore", "pipe", "pipe"] });
  const stdout = collect(child.stdout);
  const stderr = collect(child.stderr);
  let finished = false;
  const exited = new Promise((done) =>
    child.on("exit", (code, signal) => {
      finished = true;
      done({ code, signal });
    }),
  );
  return {
    child,
    stdout: stdout.text,
    stderr: stderr.text,
    exited,
    running: () => !finished,
    async stop() {
      if (!finished) child.kill("SIGKILL");
      await exited;
    },
  };
}

async function freePort() {
  return new Promise((done, failed) => {
    const server = createServer();
    server.unref();
    server.on("error", failed);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

// A page of another origin on the loopback: { url, close() }.
export async function foreignPage() {
  const server = createHttpServer((_, response) => {
    response.writeHead(200, { "content-type": "text/html" });
    response.end("<!doctype html><title>foreign</title><p>foreign page</p>");
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// WebKitWebDriver starts the program (with the given environment) and hands back a webdriverio browser.
// The program inherits the driver's stdout and stderr, collected here.
export async function startSession({ env = {} } = {}) {
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], {
    env: programEnv(env),
    stdio: ["ignore", "pipe", "pipe"],
  });
  const stdout = collect(driver.stdout);
  const stderr = collect(driver.stderr);
  const driverExit = new Promise((done) => driver.on("exit", done));
  const stopDriver = async () => {
    driver.kill("SIGTERM");
    await Promise.race([driverExit, sleep(2000)]);
    if (driver.exitCode === null && driver.signalCode === null) driver.kill("SIGKILL");
  };
  try {
    await waitFor(
      async () => {
        try {
          return (await fetch(`http://127.0.0.1:${port}/status`)).ok;
        } catch {
          return false;
        }
      },
      { what: "WebKitWebDriver" },
    );
    const started = Date.now();
    const browser = await remote({
      hostname: "127.0.0.1",
      port,
      logLevel: "error",
      connectionRetryCount: 0,
      capabilities: { "webkitgtk:browserOptions": { binary, args: [] } },
    });
    return {
      browser,
      sessionMs: Date.now() - started,
      stdout: stdout.text,
      stderr: stderr.text,
      async close() {
        try {
          await browser.deleteSession();
        } catch {
          // The program may be gone already (closed or quit by the test).
        }
        await stopDriver();
      },
    };
  } catch (error) {
    await stopDriver();
    throw error;
  }
}

// Calls a command through the page's bridge; resolves to { ok: value } or { err: error }.
// A byte-buffer answer comes back as { ok: { bytes: [...] } }; `args` given as { bytes: [...] } goes as a Uint8Array.
export async function invoke(browser, cmd, args, options) {
  return browser.executeAsync(
    (cmd, args, options, done) => {
      const payload = args && Array.isArray(args.bytes) ? new Uint8Array(args.bytes) : (args ?? undefined);
      window.__CORVELA_INTERNALS__.invoke(cmd, payload, options ?? undefined).then(
        (value) => done({ ok: value instanceof ArrayBuffer ? { bytes: Array.from(new Uint8Array(value)) } : value }),
        (error) => done({ err: error instanceof Error ? `${error.name}: ${error.message}` : error }),
      );
    },
    cmd,
    args ?? null,
    options ?? null,
  );
}

// Waits until the page has rendered its sidebar.
export async function waitForPage(browser) {
  await waitFor(() => browser.execute(() => document.querySelector("li.nav-item") !== null), { what: "the page" });
}

// Opens a page through its sidebar entry and waits until that entry is the active one.
export async function openPage(browser, label) {
  const entry = await browser.$(`li.nav-item=${label}`);
  await entry.waitForClickable();
  await entry.click();
  await waitFor(() => entry.getAttribute("class").then((c) => c.split(" ").includes("active")), { what: `page ${label}` });
}

// A GTK message box's text cannot be read from X, so the page's alert and console.error calls are
// recorded on their way to the real ones; `reports` answers { alerts: [text], console: [first argument] }.
export async function recordReports(browser) {
  await browser.execute(() => {
    if (window.__reports) return;
    window.__reports = { alerts: [], console: [] };
    const alert = window.alert;
    window.alert = (text) => {
      window.__reports.alerts.push(String(text));
      alert(text);
    };
    const error = console.error;
    console.error = (...args) => {
      window.__reports.console.push(String(args[0]));
      error(...args);
    };
  });
}

export const reports = (browser) => browser.execute(() => window.__reports);

export const utf8 = {
  bytes: (text) => ({ bytes: Array.from(new TextEncoder().encode(text)) }),
  text: (answer) => new TextDecoder().decode(new Uint8Array(answer.bytes)),
};

// Visible native windows by exact title (GTK message boxes, the main window).
export async function windowsByTitle(title) {
  const pattern = `^${title.replace(/[?.*+()[\]{}\\^$|]/g, "\\$&")}$`;
  try {
    const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", pattern]);
    return stdout.split("\n").filter(Boolean);
  } catch {
    return [];
  }
}

async function geometry(id) {
  const { stdout } = await run("xdotool", ["getwindowgeometry", "--shell", id]);
  const g = Object.fromEntries(stdout.split("\n").filter(Boolean).map((line) => line.split("=")));
  return { x: Number(g.X), y: Number(g.Y), width: Number(g.WIDTH), height: Number(g.HEIGHT) };
}

// Without a window manager the keyboard follows the pointer: point into a window to type into it.
export async function pointAt(x, y) {
  await run("xdotool", ["mousemove", String(Math.round(x)), String(Math.round(y))]);
}

export async function pressKeys(...keys) {
  for (const key of keys) {
    await run("xdotool", ["key", "--clearmodifiers", key]);
    await sleep(150);
  }
}

// Keys for the main window: the pointer goes to its lower right, where no message box sits.
export async function keysToMainWindow(...keys) {
  const [id] = await waitFor(() => windowsByTitle("Corvela").then((ids) => ids.length && ids), { what: "window main" });
  const g = await geometry(id);
  await pointAt(g.x + g.width - 40, g.y + g.height - 40);
  await pressKeys(...keys);
}

// The native menu bar through the keyboard: F10 opens "Datei"; "?" is one step to the right.
export const menu = {
  settings: ["F10", "Down", "Return"],
  quit: ["F10", "Down", "Down", "Return"],
  info: ["F10", "Right", "Return"],
};

// Answers the newest window of that title (a message box may share its title with window main):
// points into it and presses `key` (Return: its default button).
export async function answerDialog(title, key = "Return") {
  const ids = await waitFor(() => windowsByTitle(title).then((found) => found.length && found), { what: `window "${title}"` });
  const id = ids.at(-1);
  const g = await geometry(id);
  await pointAt(g.x + g.width / 2, g.y + g.height / 2);
  await pressKeys(key);
  await waitFor(() => windowsByTitle(title).then((found) => !found.includes(id)), { what: `window "${title}" to close` });
}

// The native window as the X server shows it, menu bar included (WebKit's own snapshot can stall
// with the shared-memory renderer that a display without GPU gets).
export async function screenshot(_browser, name, title = "Corvela") {
  mkdirSync(screenshots, { recursive: true });
  const file = join(screenshots, `${name}.png`);
  const [id] = await waitFor(() => windowsByTitle(title).then((ids) => ids.length && ids), { what: `window "${title}"` });
  await run("import", ["-window", id, file]);
  return file;
}

// Lets the webview paint the current state, then captures the window.
export async function capture(browser, name) {
  await browser.executeAsync((done) => requestAnimationFrame(() => requestAnimationFrame(() => done())));
  await sleep(500);
  return screenshot(browser, name);
}

// Sets the size of window `main` from outside, as a user dragging its edge would, and waits until the
// page has taken the new width.
export async function resizeWindow(browser, width, height) {
  const [id] = await waitFor(() => windowsByTitle("Corvela").then((ids) => ids.length && ids), { what: "window main" });
  await run("xdotool", ["windowsize", id, String(width), String(height)]);
  await waitFor(() => browser.execute((w) => window.innerWidth === w, width), { what: `a page ${width} px wide` });
}

// Closes a window the way a window manager's close button does.
export async function closeWindow(title) {
  const [id] = await waitFor(() => windowsByTitle(title).then((ids) => ids.length && ids), { what: `window "${title}"` });
  await run("python3", [join(here, "close_window.py"), id]);
}
