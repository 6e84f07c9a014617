// Window main keeps the application's page: nothing dropped, linked or assigned by script replaces it.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { readdirSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { join, relative } from "node:path";
import { after, before, describe, it } from "node:test";
import { promisify } from "node:util";

import { foreignPage, freshHome, invoke, openPage, root, sleep, startSession, waitFor, waitForPage } from "../lib/harness.js";

const run = promisify(execFile);
const page = "corvela://localhost/index.html";

// A program beside Corvela whose window offers `file` for dragging; resolves once it is shown.
async function dragSource(file, x, y) {
  const child = spawn("/usr/bin/python3", [join(root, "e2e/lib/drag_source.py"), file, String(x), String(y)], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  let out = "";
  child.stdout.setEncoding("utf8");
  child.stdout.on("data", (chunk) => (out += chunk));
  await waitFor(() => out.includes("ready"), { what: "the drag source" });
  return { dropped: () => out.includes("dropped"), stop: () => child.kill() };
}

// Presses the first button at `from`, moves in small steps as a hand would, releases at `to`.
async function drag(from, to) {
  await run("xdotool", ["mousemove", String(from.x), String(from.y)]);
  await sleep(200);
  await run("xdotool", ["mousedown", "1"]);
  const steps = 25;
  for (let i = 1; i <= steps; i++) {
    const x = Math.round(from.x + ((to.x - from.x) * i) / steps);
    const y = Math.round(from.y + ((to.y - from.y) * i) / steps);
    await run("xdotool", ["mousemove", String(x), String(y)]);
    await sleep(30);
  }
  await sleep(300);
  await run("xdotool", ["mouseup", "1"]);
}

describe("window main keeps the application's page", () => {
  let home;
  let session;
  let server;
  let foreign;
  let dropme;

  before(async () => {
    home = freshHome();
    dropme = join(home.home, "dropme.html");
    writeFileSync(dropme, "<!doctype html><title>dropme</title><p>dropped file</p>");
    server = await foreignPage();
    foreign = server.url;
    session = await startSession({ env: home.env });
    await waitForPage(session.browser);
    // State of the page that a reload or another document would lose.
    await session.browser.execute(() => (window.__kept = "still here"));
  });

  after(async () => {
    await session?.close();
    server?.close();
    home?.remove();
  });

  async function assertPageKept(what, activePage) {
    const { browser } = session;
    await sleep(1000);
    assert.equal(await browser.getUrl(), page, what);
    assert.equal(await browser.getTitle(), "Corvela", what);
    assert.equal(await browser.execute(() => window.__kept), "still here", what);
    const active = await browser.execute(() => document.querySelector("li.nav-item.active")?.textContent.trim());
    assert.equal(active, activePage, what);
    assert.deepEqual(await invoke(browser, "get_spools", {}), { ok: [] }, what);
  }

  it("a file dragged from another program and dropped on the window changes nothing", async () => {
    const source = await dragSource(dropme, 1600, 200);
    try {
      await drag({ x: 1700, y: 260 }, { x: 800, y: 500 });
      await waitFor(() => source.dropped(), { what: "the window to take the dropped file" });
      await assertPageKept("after the drop", "Übersicht");
    } finally {
      source.stop();
    }
  });

  // Nothing in the program downloads: a download that the page or a frame inside it starts writes no file.
  it("a download link or a frame's attachment writes no file and leaves the page as it was", async () => {
    const { browser } = session;
    // Clicks a `download` link to a data: and to a blob: address, named after `where`.
    const clickDownloads = (where) => {
      const click = (href, name) => {
        const link = document.createElement("a");
        link.href = href;
        link.download = name;
        document.body.append(link);
        link.click();
        link.remove();
      };
      click("data:text/plain;base64,cGxhbnRlZAo=", `corvela-${where}-data.txt`);
      click(URL.createObjectURL(new Blob(["planted\n"], { type: "text/plain" })), `corvela-${where}-blob.txt`);
    };
    const server = createServer((request, response) => {
      if (request.url === "/links") {
        response.writeHead(200, { "content-type": "text/html" });
        response.end(`<!doctype html><body><script>(${clickDownloads})("frame")</script>`);
        return;
      }
      response.writeHead(200, {
        "content-type": "application/x-sh",
        "content-disposition": 'attachment; filename="corvela-attachment.sh"',
      });
      response.end("#!/bin/sh\necho planted\n");
    });
    await new Promise((done) => server.listen(0, "127.0.0.1", done));
    const origin = `http://127.0.0.1:${server.address().port}`;
    const filesUnderHome = () =>
      readdirSync(home.home, { recursive: true, withFileTypes: true })
        .filter((entry) => !entry.isDirectory())
        .map((entry) => relative(home.home, join(entry.parentPath ?? entry.path, entry.name)));
    const before = new Set(filesUnderHome());
    try {
      await browser.execute(
        (clicks, frames) => {
          new Function(`(${clicks})("page")`)();
          for (const src of frames) {
            const frame = document.createElement("iframe");
            frame.className = "download-frame";
            frame.src = src;
            document.body.append(frame);
          }
        },
        String(clickDownloads),
        [`${origin}/links`, `${origin}/script.sh`],
      );
      await assertPageKept("after the downloads", "Übersicht");
      const written = filesUnderHome().filter((file) => !before.has(file));
      // The web process keeps its caches under .cache and its stores under .local/share/webkitgtk.
      assert.deepEqual(written.filter((file) => !/^\.cache\/|^\.local\/share\/webkitgtk\//.test(file)), []);
      assert.deepEqual(written.filter((file) => file.includes("corvela-")), []);
    } finally {
      await browser.execute(() => document.querySelectorAll(".download-frame").forEach((frame) => frame.remove()));
      server.close();
    }
  });

  it("a script that sets location, or a link, to another address leaves the page as it was", async () => {
    const { browser } = session;
    await openPage(browser, "Einstellungen");
    for (const target of [foreign, `file://${dropme}`, "about:blank", "http://127.0.0.1:1/unreachable"]) {
      await browser.execute((target) => (window.location.href = target), target);
      // The bridge answers while the refused address is pending, too.
      assert.deepEqual(await invoke(browser, "get_spools", {}), { ok: [] }, target);
      await assertPageKept(target, "Einstellungen");
    }
    await browser.execute((target) => {
      const link = document.createElement("a");
      link.id = "elsewhere";
      link.href = target;
      link.textContent = "anderswo";
      document.body.append(link);
    }, foreign);
    await (await browser.$("#elsewhere")).click();
    await assertPageKept("after the link", "Einstellungen");
    await browser.execute(() => document.getElementById("elsewhere").remove());
  });
});
