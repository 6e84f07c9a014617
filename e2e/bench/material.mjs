// Material page figures of the real program under Xvfb with 5,000 spools (not a test: it prints numbers).
//   xvfb-run -a -s "-screen 0 1920x1080x24" node e2e/bench/material.mjs [runs]
// Each step is timed inside the page, from the click (or the scroll) until the table shows its
// result and the webview has painted one more frame.
import { join } from "node:path";

import { freshHome, startSession, waitFor } from "../lib/harness.js";
import { fillSpools } from "../lib/fill_spools.js";
import { range } from "./figures.mjs";

const runs = Number(process.argv[2] ?? 3);
const spoolCount = 5000;
process.env.NO_AT_BRIDGE = "1";

// In the page: starts step `name`, then waits frame by frame until its check holds.
function timeStep(name, done) {
  const table = () => document.querySelector(".spool-table");
  const header = (text) => [...document.querySelectorAll(".spool-table thead th")].find((th) => th.textContent.startsWith(text));
  const scroller = () => {
    for (let node = table()?.parentElement; node; node = node.parentElement) {
      if (/(auto|scroll)/.test(getComputedStyle(node).overflowY) && node.scrollHeight > node.clientHeight) return node;
    }
    return document.scrollingElement;
  };
  // The table's last row is a spool row (no spacer after it) and lies in the visible part.
  const lastRowShown = () => {
    const last = table().tBodies[0].lastElementChild;
    const box = scroller().getBoundingClientRect();
    const rect = last.getBoundingClientRect();
    return last.classList.contains("spool-row") && rect.bottom > box.top && rect.top < box.bottom;
  };
  const toEnd = () => {
    const node = scroller();
    node.scrollTop = node.scrollHeight;
  };
  const steps = {
    // The whole page painted anew, nothing else: what one frame of this webview costs by itself.
    repaint: [() => (document.querySelector(".page-content").style.backgroundColor = "#f3f4f5"), () => true],
    open: [
      () => [...document.querySelectorAll("li.nav-item")].find((li) => li.textContent === "Material").click(),
      () => document.querySelector(".spool-table tbody tr.spool-row"),
    ],
    sort: [() => header("Material").click(), () => header("Material").querySelector(".sort-icon.active")],
    group: [() => document.querySelector(".group-toggle").click(), () => document.querySelector(".group-row")],
    list: [
      () => document.querySelector(".group-toggle").click(),
      () => !document.querySelector(".group-row") && document.querySelector(".spool-row"),
    ],
    // Measured rows may lengthen the table on the way, so the end is sought again until it is shown.
    end: [toEnd, () => lastRowShown() || toEnd()],
  };
  const [start, check] = steps[name];
  const begun = performance.now();
  start();
  const frame = () =>
    requestAnimationFrame(() => {
      if (!check()) return frame();
      void document.body.offsetHeight;
      requestAnimationFrame(() => done({ ms: performance.now() - begun, rows: document.querySelectorAll(".spool-table tbody tr").length }));
    });
  frame();
}

const stepNames = ["open", "repaint", "sort", "group", "list", "end"];
const figures = Object.fromEntries(stepNames.map((name) => [name, []]));
const rows = {};
for (let r = 0; r < runs; r++) {
  const home = freshHome();
  let session;
  try {
    session = await startSession({ env: home.env });
    const { browser } = session;
    await waitFor(() => browser.execute(() => document.querySelector(".big-number") !== null), {
      timeout: 60000,
      what: "the dashboard",
    });
    await session.close();
    await fillSpools(join(home.dataDir, "corvela.db"), spoolCount);

    session = await startSession({ env: home.env });
    await session.browser.setTimeout({ script: 300000 });
    await waitFor(
      () => session.browser.execute(() => document.querySelector(".big-number")?.textContent === String(5000)),
      { timeout: 60000, what: "the dashboard's count" },
    );
    for (const name of stepNames) {
      const step = await session.browser.executeAsync(timeStep, name);
      figures[name].push(step.ms);
      rows[name] = step.rows;
    }
  } finally {
    await session?.close();
    home.remove();
  }
}

const label = {
  open: `open the page, ${spoolCount} spools`,
  repaint: "repaint the shown page (the webview's floor)",
  sort: "re-sort by Material",
  group: "switch to groups",
  list: "back to the list",
  end: "scroll to the end",
};
console.log(`runs: ${runs}; until painted, ms (table rows in the DOM afterwards)`);
for (const name of stepNames) console.log(`${label[name]}: ${range(figures[name])} (${rows[name]} rows)`);
