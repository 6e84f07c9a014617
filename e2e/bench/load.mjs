// Start-up, memory and bridge figures of the real program under Xvfb (not a test: it prints numbers).
//   xvfb-run -a node e2e/bench/load.mjs [runs]
// First start: a fresh home until the page answers get_spools. Later start: the same home, holding
// 10,000 spools, until the dashboard shows their count. Resident memory of the program and its web
// process once the dashboard stands. Bridge: sequential calls from the page, timed there.
// Custom templates: 10,000 written beside the running program, then listed and searched through the bridge.
import { execFile } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { promisify } from "node:util";

import { freshHome, startSession, waitFor } from "../lib/harness.js";
import { fillSpools } from "../lib/fill_spools.js";
import { fillCustomTemplates } from "../lib/fill_templates.js";
import { range } from "./figures.mjs";

const run = promisify(execFile);
const runs = Number(process.argv[2] ?? 5);
const spoolCount = 10000;
const templateCount = 10000;
process.env.NO_AT_BRIDGE = "1";

async function rssKiB(name) {
  try {
    const { stdout } = await run("pgrep", ["-n", "-x", name.slice(0, 15)]);  // the kernel keeps 15 characters of a name
    const status = readFileSync(`/proc/${stdout.trim()}/status`, "utf8");
    return Number(status.match(/VmRSS:\s+(\d+)/)[1]);
  } catch {
    return NaN;
  }
}

// Milliseconds per call of `cmd`, timed inside the page over `count` sequential calls.
async function perCall(browser, cmd, args, count) {
  return browser.executeAsync(
    async (cmd, args, count, done) => {
      const invoke = window.__CORVELA_INTERNALS__.invoke;
      try {
        await invoke(cmd, args);
        const start = performance.now();
        for (let i = 0; i < count; i++) await invoke(cmd, args);
        done((performance.now() - start) / count);
      } catch (error) {
        done(`error: ${error}`);
      }
    },
    cmd,
    args,
    count,
  );
}

async function timed(browser, cmd, args, count) {
  const ms = await perCall(browser, cmd, args, count);
  if (typeof ms !== "number") throw new Error(`${cmd}: ${ms}`);
  return ms;
}

const figures = { render: [], first: [], later: [], rss: [], webRss: [], greet: [], spools: [], templates: [], customTemplates: [], search: [] };
for (let r = 0; r < runs; r++) {
  const home = freshHome();
  try {
    let started = Date.now();
    let session = await startSession({ env: home.env });
    await waitFor(() => session.browser.execute(() => document.querySelector(".big-number") !== null), {
      timeout: 60000,
      what: "the dashboard",
    });
    await perCall(session.browser, "get_spools", {}, 0);
    figures.first.push(Date.now() - started);
    await session.close();

    await fillSpools(join(home.dataDir, "corvela.db"), spoolCount);
    started = Date.now();
    session = await startSession({ env: home.env });
    await waitFor(() => session.browser.execute(() => document.querySelector(".big-number") !== null), {
      timeout: 60000,
      interval: 20,
      what: "the dashboard",
    });
    figures.render.push(Date.now() - started);
    await waitFor(
      () => session.browser.execute(() => document.querySelector(".big-number")?.textContent === "10000"),
      { timeout: 60000, interval: 20, what: "the dashboard's count" },
    );
    figures.later.push(Date.now() - started);
    figures.rss.push((await rssKiB("corvela")) / 1024);
    figures.webRss.push((await rssKiB("WebKitWebProcess")) / 1024);
    figures.greet.push(await perCall(session.browser, "greet", { name: "x" }, 500));
    figures.spools.push(await perCall(session.browser, "get_spools", {}, 10));
    const templates = await perCall(session.browser, "get_custom_templates", {}, 10);
    if (typeof templates === "number") figures.templates.push(templates);
    // Written beside the running program: each call opens its own connection and sees them.
    await fillCustomTemplates(join(home.dataDir, "corvela.db"), templateCount);
    figures.customTemplates.push(await timed(session.browser, "get_custom_templates", {}, 5));
    figures.search.push(await timed(session.browser, "search_custom_templates", { query: "Galaxy", limit: 50 }, 20));
    await session.close();
  } finally {
    home.remove();
  }
}

console.log(`runs: ${runs} (times include starting WebKitWebDriver's session)`);
console.log(`first start to an answered get_spools, ms: ${range(figures.first)}`);
console.log(`later start to the dashboard's first render (count not yet in), ms: ${range(figures.render)}`);
console.log(`later start to the dashboard showing ${spoolCount} spools, ms: ${range(figures.later)}`);
console.log(`resident memory, MiB: program ${range(figures.rss)}; web process ${range(figures.webRss)}`);
console.log(`bridge, ms per call: greet ${range(figures.greet)}`);
console.log(`bridge, ms per call: get_spools of ${spoolCount} spools ${range(figures.spools)}`);
if (figures.templates.length) console.log(`bridge, ms per call: get_custom_templates (catalogue only) ${range(figures.templates)}`);
console.log(`bridge, ms per call: get_custom_templates with ${templateCount} custom templates ${range(figures.customTemplates)}`);
console.log(`bridge, ms per call: search_custom_templates "Galaxy", limit 50, over them ${range(figures.search)}`);
