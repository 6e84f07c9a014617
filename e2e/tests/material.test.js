import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { answerDialog, freshHome, invoke, screenshot, sleep, startSession, waitFor, waitGone } from "../lib/harness.js";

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
  return browser.execute(() => document.querySelectorAll(".spool-table tbody tr:not(.empty-row)").length);
}

async function storedSpools(browser) {
  const answer = await invoke(browser, "get_spools", {});
  assert.ok("ok" in answer, JSON.stringify(answer));
  return answer.ok;
}

// Lets the webview paint the current state before it is captured.
async function capture(browser, name) {
  await browser.executeAsync((done) => requestAnimationFrame(() => requestAnimationFrame(() => done())));
  await sleep(500);
  await screenshot(browser, name);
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
