import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { fillSpools } from "../lib/fill_spools.js";
import {
  answerDialog,
  capture,
  freshHome,
  invoke,
  resizeWindow,
  sleep,
  startSession,
  waitFor,
  waitGone,
} from "../lib/harness.js";

const pageKeys = ["label", "manufacturer", "type", "color_name", "weight_remaining", "stock_total", "location", "actions"];

function settingsOf(home) {
  const file = join(home.dataDir, "settings.json");
  return existsSync(file) ? readFileSync(file, "utf8") : null;
}

async function openMaterialPage(browser) {
  const entry = await browser.$("li.nav-item=Material");
  await entry.waitForClickable();
  await entry.click();
  await (await browser.$("h1=Materialverwaltung")).waitForDisplayed();
}

async function headerTexts(browser) {
  return browser.execute(() => [...document.querySelectorAll(".spool-table thead th")].map((th) => th.textContent.trim()));
}

async function bodyRowCount(browser) {
  return browser.execute(() => document.querySelectorAll(".spool-table tbody tr:not(.empty-row, .spacer-row)").length);
}

async function storedSpools(browser) {
  const answer = await invoke(browser, "get_spools", {});
  assert.ok("ok" in answer, JSON.stringify(answer));
  return answer.ok;
}

async function fill(browser, name, value) {
  const input = await browser.$(`.modal-container input[name="${name}"]`);
  await input.waitForExist();
  await input.clearValue();
  await input.setValue(String(value));
}

async function openSpecifications(browser) {
  const toggle = await browser.$(".modal-container").$("button*=Spezifikationen");
  if (!(await (await browser.$('.modal-container input[name="initial_weight"]')).isExisting())) await toggle.click();
}

async function saveDialog(browser) {
  await (await browser.$(".modal-container").$("button=Speichern")).click();
  await waitGone(() => browser.$(".modal-container"), "the dialog to close");
}

async function addSpool(browser, { label, location }) {
  await (await browser.$("button=+ Neue Spule")).click();
  // Its slide-in animation can stall on a loaded machine, so presence is what counts.
  await (await browser.$(".modal-container")).waitForExist();
  await fill(browser, "manufacturer", "Testwerk");
  await fill(browser, "material", "PETG");
  await fill(browser, "color_name_en", "Orange");
  await fill(browser, "color_name_de", "Orange");
  await fill(browser, "label", label);
  await fill(browser, "location", location);
  await openSpecifications(browser);
  await fill(browser, "diameter", "1.75");
  await fill(browser, "initial_weight", "1000");
  await fill(browser, "empty_weight", "250");
  await saveDialog(browser);
}

describe("material page in the real program", () => {
  let home;
  let session;

  before(async () => {
    home = freshHome();
    session = await startSession({ env: home.env });
  });

  after(async () => {
    await session?.close();
    home?.remove();
  });

  it("first visit writes settings.json with the page's eight keys", async () => {
    const { browser } = session;
    assert.equal(settingsOf(home), null);
    await openMaterialPage(browser);
    const text = await waitFor(() => settingsOf(home)?.includes('"label"') && settingsOf(home), {
      what: "settings.json with the page's keys",
    });
    assert.ok(!text.endsWith("\n"));
    assert.match(text, /^\{\n {2}"tables": \{\n {4}"material": \{\n {6}"visibleColumns": \{\n {8}"label": true,/);
    const columns = JSON.parse(text).tables.material.visibleColumns;
    assert.deepEqual(Object.keys(columns), pageKeys);
    assert.ok(Object.values(columns).every((value) => value === true));
    assert.deepEqual(await headerTexts(browser), ["", "Spulen-Label ⇅", "Hersteller ▲", "Material ⇅", "Farbe ⇅",
      "Aktuell offen ⇅", "Lager ⇅", "Ort ⇅", ""]);
    await (await browser.$("td*=Keine Spulen vorhanden.")).waitForDisplayed();
  });

  it("a hidden column stays hidden after a restart", async () => {
    let { browser } = session;
    await (await browser.$("button=👁 Ansicht")).click();
    const tick = await browser.$("label=Lagerort").$("input");
    await tick.click();
    await waitFor(() => JSON.parse(settingsOf(home)).tables.material.visibleColumns.location === false, {
      what: "location false in settings.json",
    });
    await (await browser.$(".menu-overlay")).click();

    await session.close();
    session = await startSession({ env: home.env });
    browser = session.browser;
    await openMaterialPage(browser);
    await waitFor(async () => !(await headerTexts(browser)).includes("Ort ⇅") && (await headerTexts(browser)).length === 8, {
      what: "the table without Ort",
    });
    await (await browser.$("button=👁 Ansicht")).click();
    assert.equal(await (await browser.$("label=Lagerort").$("input")).isSelected(), false);
    await (await browser.$("label=Lagerort").$("input")).click();
    await waitFor(async () => (await headerTexts(browser)).includes("Ort ⇅"), { what: "Ort shown again" });
    await (await browser.$(".menu-overlay")).click();
  });

  it("adds, edits, groups and deletes spools", async () => {
    const { browser } = session;
    await addSpool(browser, { label: "Orange #1", location: "Regal 1" });
    await waitFor(() => bodyRowCount(browser).then((n) => n === 1), { what: "the new row" });
    let [spool] = await storedSpools(browser);
    assert.equal(spool.weight_remaining, 1000);
    assert.equal(spool.in_stock_spools, 1);

    await (await browser.$("td*=Orange #1")).click();
    await (await browser.$(".modal-container*=Spule bearbeiten")).waitForExist();
    await openSpecifications(browser);
    await fill(browser, "initial_weight", "750");
    await saveDialog(browser);
    [spool] = await storedSpools(browser);
    assert.equal(spool.weight_total, 750);
    assert.equal(spool.weight_remaining, 1000, "editing keeps the remaining weight");
    await (await browser.$("div*=1000g (133%)")).waitForDisplayed();

    await addSpool(browser, { label: "Orange #2", location: "Regal 2" });
    await waitFor(() => bodyRowCount(browser).then((n) => n === 2), { what: "two rows" });
    await capture(browser, "material-list");

    await (await browser.$("button=◫ Gruppieren")).click();
    await waitFor(() => bodyRowCount(browser).then((n) => n === 1), { what: "one group row" });
    await (await browser.$("td=gemischt")).waitForDisplayed();
    await (await browser.$("td=▶")).click();
    await waitFor(() => bodyRowCount(browser).then((n) => n === 3), { what: "the group opened" });
    await capture(browser, "material-grouped");

    await (await browser.$("button=☰ Liste")).click();
    const row = await browser.$("tr*=Orange #1");
    // The row's buttons show only under the pointer.
    const deleteButton = async () => {
      await (await row.$("td.cell-label")).moveTo();
      await sleep(400);
      await (await row.$("button=🗑")).click();
    };
    await deleteButton();
    await answerDialog("Spule löschen", "Escape");
    await sleep(300);
    assert.equal((await storedSpools(browser)).length, 2, "no keeps the spool");

    await deleteButton();
    await answerDialog("Spule löschen", "Return");
    await waitFor(() => bodyRowCount(browser).then((n) => n === 1), { what: "one row left" });
    const left = await storedSpools(browser);
    assert.deepEqual(left.map((s) => s.name_en), ["Orange #2"]);
  });
});

describe("material page with many spools in the real program", () => {
  const count = 3000;
  let home;
  let session;

  before(async () => {
    home = freshHome();
    session = await startSession({ env: home.env });
    await (await session.browser.$(".big-number")).waitForExist({ timeout: 30000 });
    await session.close();
    await fillSpools(join(home.dataDir, "corvela.db"), count);
    session = await startSession({ env: home.env });
  });

  after(async () => {
    await session?.close();
    home?.remove();
  });

  // Where the drawn rows lie against the page's scrolling area, and whether their cells line up
  // with the header's.
  async function tableState(browser) {
    return browser.execute(() => {
      const scroller = document.querySelector(".page-content");
      const box = scroller.getBoundingClientRect();
      const rows = [...document.querySelectorAll(".spool-table tbody tr.spool-row, .spool-table tbody tr.group-row")];
      const shown = rows.filter((row) => {
        const rect = row.getBoundingClientRect();
        return rect.bottom > box.top && rect.top < box.bottom;
      });
      const lefts = (cells) => [...cells].map((cell) => Math.round(cell.getBoundingClientRect().left));
      const last = rows.at(-1);
      return {
        drawn: rows.length,
        shown: shown.length,
        atEnd: scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1,
        lastIsLastChild: last === last?.parentElement.lastElementChild,
        lastShown: shown.includes(last),
        lastLabel: last?.querySelector(".cell-label")?.textContent,
        aligned: JSON.stringify(lefts(document.querySelectorAll(".spool-table thead th"))) === JSON.stringify(lefts(last.cells)),
      };
    });
  }

  async function scrollToEnd(browser) {
    return waitFor(
      async () => {
        await browser.execute(() => {
          const scroller = document.querySelector(".page-content");
          scroller.scrollTop = scroller.scrollHeight;
        });
        await browser.executeAsync((done) => requestAnimationFrame(() => requestAnimationFrame(() => done())));
        const state = await tableState(browser);
        return state.atEnd && state.lastIsLastChild && state.lastShown && state;
      },
      { what: "the end of the table" },
    );
  }

  it("draws a window of rows that follows the scrolling, in the header's columns", async () => {
    const { browser } = session;
    await openMaterialPage(browser);
    await (await browser.$(".spool-table tbody tr.spool-row")).waitForExist({ timeout: 30000 });
    const top = await tableState(browser);
    assert.ok(top.shown >= 10, JSON.stringify(top));
    assert.ok(top.drawn < 100, JSON.stringify(top));
    assert.ok(top.aligned, "the rows' cells line up with the header");

    // The sort by manufacturer keeps the stored order among equal makers.
    const stored = await storedSpools(browser);
    assert.equal(stored.length, count);
    const byMaker = [...stored].sort((a, b) => (a.manufacturer < b.manufacturer ? -1 : a.manufacturer > b.manufacturer ? 1 : 0));
    const end = await scrollToEnd(browser);
    assert.equal(end.lastLabel, byMaker.at(-1).name_en);
    assert.ok(end.drawn < 100 && end.aligned, JSON.stringify(end));

    await (await browser.$(`td=${end.lastLabel}`)).click();
    await (await browser.$(".modal-container*=Spule bearbeiten")).waitForExist();
    const label = await browser.$('.modal-container input[name="label"]');
    assert.equal(await label.getValue(), end.lastLabel);
    await (await browser.$(".modal-container").$("button=Abbrechen")).click();
    await waitGone(() => browser.$(".modal-container"), "the dialog to close");
  });

  // The header and drawn cells whose content is wider than the cell (running into the next one, or
  // cut), and how the table lies in its box.
  async function tableFit(browser) {
    return browser.execute(() => {
      const box = document.querySelector(".table-container");
      const cells = document.querySelectorAll(
        ".spool-table thead th, .spool-table tr.spool-row td, .spool-table tr.group-row td",
      );
      const crowded = [...cells]
        .filter((cell) => cell.scrollWidth > cell.clientWidth)
        .map((cell) => `${cell.className || cell.tagName} "${cell.textContent}" ${cell.scrollWidth} > ${cell.clientWidth}`);
      return {
        crowded: [...new Set(crowded)],
        boxWidth: box.clientWidth,
        tableWidth: document.querySelector(".spool-table").offsetWidth,
        scrollsSideways: box.scrollWidth > box.clientWidth,
      };
    });
  }

  it("fits any window width: no header or cell crowds its neighbour, a narrow box scrolls sideways", async () => {
    const { browser } = session;
    await browser.execute(() => (document.querySelector(".page-content").scrollTop = 0));
    try {
      for (const width of [1440, 1100, 960]) {
        await resizeWindow(browser, width, 900);
        await capture(browser, `material-width-${width}`);
        const fit = await tableFit(browser);
        assert.deepEqual(fit.crowded, [], `at ${width} px`);
        if (width === 1440) {
          assert.equal(fit.tableWidth, fit.boxWidth, "with room the table fills its box");
          assert.equal(fit.scrollsSideways, false);
        }
        if (width === 960) assert.ok(fit.scrollsSideways, JSON.stringify(fit));
      }

      // Scrolled sideways to the end, the rows are still windowed and in the header's columns.
      const scrollLeft = await browser.execute(() => {
        const box = document.querySelector(".table-container");
        box.scrollLeft = box.scrollWidth;
        return box.scrollLeft;
      });
      assert.ok(scrollLeft > 0);
      const end = await scrollToEnd(browser);
      assert.ok(end.drawn < 100 && end.aligned, JSON.stringify(end));
      assert.equal(await browser.execute(() => document.querySelector(".table-container").scrollLeft), scrollLeft);
      assert.deepEqual((await tableFit(browser)).crowded, []);
      await capture(browser, "material-width-960-scrolled");
    } finally {
      await resizeWindow(browser, 1440, 900);
      await browser.execute(() => {
        document.querySelector(".table-container").scrollLeft = 0;
        document.querySelector(".page-content").scrollTop = 0;
      });
    }
  });

  it("grouped, the groups are windowed the same way", async () => {
    const { browser } = session;
    await (await browser.$("button=◫ Gruppieren")).click();
    await (await browser.$(".spool-table tbody tr.group-row")).waitForExist();
    const end = await scrollToEnd(browser);
    // 37 makers times two materials of one colour.
    assert.ok(end.drawn < 74 && end.aligned, JSON.stringify(end));
    await (await browser.$("button=☰ Liste")).click();
    await (await browser.$(".spool-table tbody tr.spool-row")).waitForExist();
  });
});
