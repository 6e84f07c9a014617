// The spool dialog and its template picker in the real program: a seed template fills a new spool,
// the form becomes a custom template, and the picker deletes it after the native confirm box.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { after, before, test } from "node:test";
import { promisify } from "node:util";
import {
  answerDialog,
  freshHome,
  invoke,
  pointAt,
  pressKeys,
  screenshot,
  startSession,
  waitFor,
  waitGone,
  windowsByTitle,
} from "../lib/harness.js";

const run = promisify(execFile);

let home;
let session;
let browser;

before(async () => {
  home = freshHome();
  session = await startSession({ env: home.env });
  browser = session.browser;
  await browser.$(".app-shell").waitForExist({ timeout: 15000 });
});

after(async () => {
  await session?.close();
  home?.remove();
});

const xpathText = (text) => (text.includes("'") ? `"${text}"` : `'${text}'`);
const button = (text) => browser.$(`//button[normalize-space()=${xpathText(text)}]`);
const field = (label) => browser.$(`//label[span[normalize-space()=${xpathText(label)}]]//input`);
const pickerItem = (text) => browser.$(`//li[contains(@class,'template-item')][contains(., ${xpathText(text)})]`);
const picker = () => browser.$(".template-overlay-wrapper");
const dialogTitle = () => browser.$(".modal-header h2");

// The first start fills the catalogue while the page is already up; on a busy machine the page
// may still be settling, so the menu is opened until its entry shows.
async function openNewSpoolDialog() {
  const entry = await button("Neue Spule");
  await waitFor(
    async () => {
      if (!(await entry.isDisplayed())) await browser.$("//button[contains(., '+ Neu')]").click();
      return entry.isDisplayed();
    },
    { timeout: 20000, interval: 500, what: "the entry Neue Spule" },
  );
  await entry.click();
  await dialogTitle().waitForDisplayed({ timeout: 15000 });
  assert.equal(await dialogTitle().getText(), "Neue Spule hinzufügen");
}

async function typeInto(label, text) {
  const input = await field(label);
  await input.clearValue();
  await input.setValue(text);
}

async function answer(cmd, args) {
  const result = await invoke(browser, cmd, args);
  assert.ok(!("err" in result), `${cmd} failed: ${result.err}`);
  return result.ok;
}

const customTemplates = async () => (await answer("get_custom_templates")).filter((t) => !t.is_system);

// The confirm box carries the program's name like the main window, so it is told apart by id.
async function newWindowTitled(title, known) {
  const [id] = await waitFor(
    () => windowsByTitle(title).then((ids) => ids.filter((i) => !known.includes(i))).then((ids) => ids.length && ids),
    { what: `a new window "${title}"` },
  );
  return id;
}

async function answerWindow(id, key) {
  const { stdout } = await run("xdotool", ["getwindowgeometry", "--shell", id]);
  const g = Object.fromEntries(stdout.split("\n").filter(Boolean).map((line) => line.split("=")));
  await pointAt(Number(g.X) + Number(g.WIDTH) / 2, Number(g.Y) + Number(g.HEIGHT) / 2);
  await pressKeys(key);
  await waitFor(() => windowsByTitle("Corvela").then((ids) => !ids.includes(id)), { what: "the confirm box to close" });
}

test("a seed template picked through the search fills a new spool that is stored with its values", async () => {
  const seed = (await answer("get_custom_templates")).find((t) => t.color_name_en === "Lava Flow");
  assert.ok(seed, "the seed template Lava Flow is listed");

  await openNewSpoolDialog();
  await screenshot(browser, "spool-dialog-empty");
  await button("Vorlage auswählen").click();
  await picker().waitForDisplayed();
  await screenshot(browser, "template-picker");
  await browser.$(".template-search").setValue("lavastrom");
  await waitFor(async () => (await browser.$$(".template-item").length) === 1, { what: "one match for the search" });
  await pickerItem("Lava Flow (Lavastrom)").click();
  await waitGone(picker, "the picker to close");

  assert.equal(await field("Hersteller").getValue(), seed.manufacturer);
  assert.equal(await field("Material").getValue(), seed.material);
  assert.equal(await field("Farbe (DE)").getValue(), "Lavastrom");
  assert.equal(await browser.$(".color-hex").getValue(), "mehrfarbig");
  await typeInto("Lagerort", "Regal E2E");
  await screenshot(browser, "spool-dialog-from-template");

  await button("Speichern").click();
  await waitGone(dialogTitle, "the dialog to close");
  const spools = await answer("get_spools");
  assert.equal(spools.length, 1);
  assert.deepEqual(
    {
      manufacturer: spools[0].manufacturer,
      type: spools[0].type,
      color: spools[0].color,
      colors: spools[0].colors,
      color_name_en: spools[0].color_name_en,
      color_name_de: spools[0].color_name_de,
      color_code: spools[0].color_code,
      diameter: spools[0].diameter,
      weight_total: spools[0].weight_total,
      weight_empty: spools[0].weight_empty,
      weight_remaining: spools[0].weight_remaining,
      location: spools[0].location,
      in_stock_spools: spools[0].in_stock_spools,
    },
    {
      manufacturer: seed.manufacturer,
      type: seed.material,
      color: seed.color,
      colors: seed.colors,
      color_name_en: seed.color_name_en,
      color_name_de: seed.color_name_de,
      color_code: seed.color_code,
      diameter: seed.diameter,
      weight_total: seed.initial_weight,
      weight_empty: seed.empty_weight,
      weight_remaining: seed.initial_weight,
      location: "Regal E2E",
      in_stock_spools: 1,
    },
  );
});

test("the form saved as a template is listed by the picker and deleted only after OK", async () => {
  await openNewSpoolDialog();
  await typeInto("Hersteller", "E2E Werkstatt");
  await typeInto("Material", "PETG");
  await typeInto("Farbe (EN)", "Testblau");
  await browser.$("//button[contains(., 'Spezifikationen')]").click();
  await typeInto("Durchmesser (mm)", "1.75");
  await typeInto("Füllgewicht (g)", "1000");
  await typeInto("Leergewicht Spule (g)", "200");
  await button("Als Vorlage speichern").click();
  await answerDialog("Erfolg");

  const [saved] = await customTemplates();
  assert.deepEqual(
    [saved.manufacturer, saved.name, saved.material, saved.color_name_en, saved.diameter, saved.initial_weight, saved.empty_weight],
    ["E2E Werkstatt", "PETG", "PETG", "Testblau", 1.75, 1000, 200],
  );

  await button("Vorlage auswählen").click();
  await picker().waitForDisplayed();
  await browser.$(".template-search").setValue("eigene");
  const item = await pickerItem("E2E Werkstatt · Testblau · PETG");
  await item.waitForDisplayed();
  assert.equal(await browser.$$(".template-item").length, 1);
  const remove = await item.$("button[aria-label='Vorlage löschen']");
  await screenshot(browser, "template-picker-custom");

  const known = await windowsByTitle("Corvela");
  await remove.click();
  await answerWindow(await newWindowTitled("Corvela", known), "Escape");
  await browser.pause(500);
  assert.equal((await customTemplates()).length, 1, "Cancel keeps the template");
  assert.ok(await item.isDisplayed());

  await remove.click();
  await answerWindow(await newWindowTitled("Corvela", known), "Return");
  await waitGone(() => pickerItem("E2E Werkstatt"), "the deleted template to go");
  assert.ok(await picker().isDisplayed(), "the picker stays open");
  assert.deepEqual(await customTemplates(), []);
  assert.equal(await browser.$(".template-empty").getText(), "Keine Vorlagen gefunden.");
});

test("a shipped template saved unchanged as a template becomes the user's own beside the shipped colour", async () => {
  await closeDialog();
  await openNewSpoolDialog();
  await button("Vorlage auswählen").click();
  await picker().waitForDisplayed();
  await browser.$(".template-search").setValue("lavastrom");
  await waitFor(async () => (await browser.$$(".template-item").length) === 1, { what: "one match for the search" });
  await pickerItem("Lava Flow (Lavastrom)").click();
  await waitGone(picker, "the picker to close");
  await button("Als Vorlage speichern").click();
  await answerDialog("Erfolg");

  const lavaFlow = (await answer("get_custom_templates")).filter((t) => t.color_name_en === "Lava Flow");
  assert.deepEqual(lavaFlow.map((t) => t.is_system).sort(), [false, true], "the user's template beside the shipped one");
  const own = lavaFlow.find((t) => !t.is_system);
  const shipped = lavaFlow.find((t) => t.is_system);
  assert.deepEqual([own.manufacturer, own.name, own.material, own.color], [shipped.manufacturer, shipped.name, shipped.material, shipped.color]);

  await answer("delete_custom_template", { id: own.id });
  assert.deepEqual(await customTemplates(), []);
  assert.ok((await answer("get_custom_templates")).some((t) => t.id === shipped.id), "the shipped colour stays");
  await closeDialog();
});

// Leaves a dialog that an earlier test left open, the picker first.
async function closeDialog() {
  if (await picker().isExisting()) {
    await browser.$(".template-overlay-footer button").click();
    await waitGone(picker, "the picker to close");
  }
  if (await dialogTitle().isExisting()) {
    await browser.$(".modal-close").click();
    await waitGone(dialogTitle, "the dialog to close");
  }
}

test("the two spool-type buttons are of one width in either state", async () => {
  await closeDialog();
  await openNewSpoolDialog();
  const boxes = () =>
    browser.execute(() =>
      [...document.querySelectorAll(".spooltype-option")].map((b) => {
        const { left, width } = b.getBoundingClientRect();
        return { text: b.textContent, left, width };
      }),
    );
  const asSpool = await boxes();
  const refill = (await browser.$$(".spooltype-option"))[1];
  await refill.click();
  await waitFor(async () => (await refill.getAttribute("aria-pressed")) === "true", { what: "Refill pressed" });
  const asRefill = await boxes();
  assert.deepEqual([asSpool, asRefill].map((pair) => pair.map((b) => b.text)), [["🧵Spule✓", "♻️Refill"], ["🧵Spule", "♻️Refill✓"]]);
  for (const pair of [asSpool, asRefill]) assert.equal(pair[0].width, pair[1].width, JSON.stringify(pair));
  assert.deepEqual(asRefill, asSpool.map((b, i) => ({ ...b, text: asRefill[i].text })), "toggling moves neither button");
  await button("Abbrechen").click();
  await waitGone(dialogTitle, "the dialog to close");
});

test("a seed colour stored without its hash sign shows green, fills the form as #00AE42 and is saved so", async () => {
  const seed = (await answer("get_custom_templates")).find((t) => t.color_name_en === "Bambu Green" && t.material === "ABS");
  assert.equal(seed?.color, "00AE42", "the catalogue keeps the bundle's text");

  await closeDialog();
  await openNewSpoolDialog();
  await button("Vorlage auswählen").click();
  await picker().waitForDisplayed();
  await browser.$(".template-search").setValue("Bambu Green");
  const item = await pickerItem("Bambu Green (Bambu Grün) · ABS");
  await item.waitForDisplayed();
  const swatchFill = await browser.execute(
    (el) => getComputedStyle(el.querySelector(".template-swatch circle")).fill,
    item,
  );
  await screenshot(browser, "template-picker-bambu-green");
  assert.equal(swatchFill, "rgb(0, 174, 66)");

  await item.click();
  await waitGone(picker, "the picker to close");
  // A colour chooser's value is always lower case.
  assert.equal(await browser.$(".color-row input[type='color']").getValue(), "#00ae42");
  assert.equal(await browser.$(".color-hex").getValue(), "#00AE42");
  await typeInto("Spulen-Label (optional)", "Grün E2E");
  await screenshot(browser, "spool-dialog-bambu-green");
  await button("Speichern").click();
  await waitGone(dialogTitle, "the dialog to close");

  const saved = (await answer("get_spools")).find((s) => s.name_en === "Grün E2E");
  assert.equal(saved?.color, "#00AE42");

  await browser.$("//li[contains(@class,'nav-item') and normalize-space()='Material']").click();
  const row = await browser.$("//tr[contains(@class,'spool-row')][contains(., 'Grün E2E')]");
  await row.waitForDisplayed();
  assert.equal(await browser.execute((el) => getComputedStyle(el.querySelector(".color-dot")).backgroundColor, row), "rgb(0, 174, 66)");
});
