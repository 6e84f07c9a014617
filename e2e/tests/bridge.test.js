import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { execFile } from "node:child_process";
import { promisify } from "node:util";

import { freshHome, invoke, screenshot, startSession, utf8, waitFor } from "../lib/harness.js";

const run = promisify(execFile);
const local = { baseDir: 15 };

describe("the page and the bridge", () => {
  let home;
  let session;
  let firstRenderMs;

  before(async () => {
    home = freshHome();
    const started = Date.now();
    session = await startSession({ env: home.env });
    await waitFor(() => session.browser.execute(() => document.getElementById("root")?.childElementCount > 0), {
      what: "the first render",
    });
    firstRenderMs = Date.now() - started;
  });

  after(async () => {
    await session?.close();
    home?.remove();
  });

  it("serves the embedded page over the application's scheme", async (t) => {
    const { browser } = session;
    assert.equal(await browser.getUrl(), "corvela://localhost/index.html");
    assert.equal(await browser.getTitle(), "Corvela");
    assert.match(await browser.execute(() => document.body.innerText), /Übersicht/);
    const file = await screenshot(browser, "main-window");
    assert.ok(existsSync(file));
    t.diagnostic(`first render ${firstRenderMs} ms after the session was requested`);
  });

  it("sends each asset's type as a Content-Type header, and no policy header", async () => {
    const seen = await session.browser.executeAsync((done) => {
      const paths = [
        new URL(document.querySelector("script[type=module]").src).pathname,
        new URL(document.querySelector("link[rel=stylesheet]").href).pathname,
        "/no/such/page",
      ];
      Promise.all(
        paths.map((path) =>
          fetch(path).then((response) => ({
            type: response.headers.get("content-type"),
            policy: response.headers.get("content-security-policy"),
          })),
        ),
      ).then(done, (error) => done(String(error)));
    });
    assert.deepEqual(seen, [
      { type: "text/javascript", policy: null },
      { type: "text/css", policy: null },
      { type: "text/html", policy: null },
    ]);
  });

  it("prepared the database on first start and answers get_spools with an empty list", async () => {
    assert.deepEqual(await invoke(session.browser, "get_spools", {}), { ok: [] });
    const db = join(home.dataDir, "corvela.db");
    assert.ok(existsSync(db));
    const { stdout: version } = await run("sqlite3", [db, "PRAGMA user_version;"]);
    assert.equal(version.trim(), "4");
    const lines = session.stdout().split("\n");
    const order = ["Initialisiere Datenbank...", `>>> DATENBANK DATEI (LOCAL): ${db}`, "✅ DB initialisiert (Schema-Version: 4)"].map(
      (line) => lines.indexOf(line),
    );
    assert.ok(order.every((at, i) => at >= 0 && (i === 0 || at > order[i - 1])), session.stdout());
    assert.equal(session.stderr().match(/Fehler beim Initialisieren/g), null, session.stderr());
  });

  it("answers an unknown command with the shell's text", async () => {
    assert.deepEqual(await invoke(session.browser, "no_such_command", {}), { err: "Command no_such_command not found" });
  });

  it("refuses the opener, which window main is not granted", async () => {
    assert.deepEqual(await invoke(session.browser, "plugin:opener|open_url", { url: "https://example.org" }), {
      err: "Command plugin:opener|open_url not allowed by ACL",
    });
  });

  it("sends a link meant for a new window to the opener, which refuses it, and stays on the page", async () => {
    const { browser } = session;
    await browser.execute(() => {
      const link = document.createElement("a");
      link.id = "external";
      link.href = "https://example.org/";
      link.target = "_blank";
      link.textContent = "extern";
      document.body.append(link);
      window.__clicks = [];
      window.addEventListener("click", (e) => window.__clicks.push(e.defaultPrevented));
    });
    await (await browser.$("#external")).click();
    assert.deepEqual(await browser.execute(() => window.__clicks), [true]);
    assert.equal(await browser.getUrl(), "corvela://localhost/index.html");
    assert.deepEqual(await browser.getWindowHandles().then((handles) => handles.length), 1);
  });

  it("answers a granted command that the shell does not offer instead of hanging", async () => {
    const answer = await invoke(session.browser, "plugin:fs|remove", { path: "x", options: local });
    assert.equal(answer.err, "Command plugin:fs|remove is not offered by this program");
  });

  it("refuses file access outside the scope", async () => {
    assert.deepEqual(await invoke(session.browser, "plugin:fs|read_text_file", { path: "/etc/passwd" }), {
      err: "forbidden path: /etc/passwd",
    });
    assert.deepEqual(await invoke(session.browser, "plugin:fs|exists", { path: "../escape.json", options: local }), {
      err: `forbidden path: ${home.dataDir}/../escape.json`,
    });
    const written = await invoke(session.browser, "plugin:fs|write_text_file", utf8.bytes("x"), {
      headers: { path: encodeURIComponent(join(home.home, "outside.txt")), options: "{}" },
    });
    assert.equal(written.err, `forbidden path: ${join(home.home, "outside.txt")}`);
    assert.ok(!existsSync(join(home.home, "outside.txt")));
  });

  it("writes and reads a text file in the local data folder", async () => {
    const { browser } = session;
    assert.deepEqual(await invoke(browser, "plugin:fs|mkdir", { path: "", options: { ...local, recursive: true } }), { ok: null });
    assert.deepEqual(await invoke(browser, "plugin:fs|exists", { path: "", options: local }), { ok: true });
    const text = '{"tables":{"material":{"visibleColumns":["weight_remaining"]}},"note":"Grüße €"}';
    const written = await invoke(browser, "plugin:fs|write_text_file", utf8.bytes(text), {
      headers: { path: encodeURIComponent("e2e settings.json"), options: JSON.stringify(local) },
    });
    assert.deepEqual(written, { ok: null });
    assert.equal(readFileSync(join(home.dataDir, "e2e settings.json"), "utf8"), text);
    const read = await invoke(browser, "plugin:fs|read_text_file", { path: "e2e settings.json", options: local });
    assert.equal(utf8.text(read.ok), text);
  });
});
