import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import { freshHome, keysToMainWindow, startSession } from "../lib/harness.js";

// WebDriver key values of the modifiers and keys used below.
const K = { ctrl: "\uE009", shift: "\uE008", alt: "\uE00A", tab: "\uE004", f5: "\uE035" };

describe("the shortcut blocker", () => {
  let home;
  let session;

  before(async () => {
    home = freshHome();
    session = await startSession({ env: home.env });
    // A late listener sees whether the blocker cancelled each key event and the context menu.
    await session.browser.execute(() => {
      window.__seen = [];
      const note = (e) =>
        window.__seen.push({ type: e.type, key: e.key, code: e.code, ctrl: e.ctrlKey, alt: e.altKey, shift: e.shiftKey, cancelled: e.defaultPrevented });
      window.addEventListener("keydown", note);
      window.addEventListener("contextmenu", note);
      const form = document.createElement("form");
      form.innerHTML = '<input id="first"><input id="second">';
      document.body.append(form);
    });
  });

  after(async () => {
    await session?.close();
    home?.remove();
  });

  // Presses the modifiers, then the key, then lets go of everything; answers the key's keydown record.
  async function press(modifiers, key) {
    const { browser } = session;
    await browser.execute(() => (window.__seen = []));
    const down = [...modifiers, key].map((value) => ({ type: "keyDown", value }));
    const up = [key, ...modifiers.reverse()].map((value) => ({ type: "keyUp", value }));
    await browser.performActions([{ type: "key", id: "keyboard", actions: [...down, ...up] }]);
    await browser.releaseActions();
    const seen = await browser.execute(() => window.__seen);
    return seen.filter((e) => e.type === "keydown").at(-1);
  }

  const cases = [
    { name: "F5", modifiers: [], key: K.f5, cancelled: true },
    { name: "Ctrl+R", modifiers: [K.ctrl], key: "r", cancelled: true },
    { name: "Ctrl+Shift+I", modifiers: [K.ctrl, K.shift], key: "I", cancelled: true },
    { name: "Ctrl+F with the key reported as upper-case F", modifiers: [K.ctrl], key: "F", cancelled: true },
    { name: "Ctrl+Alt+R", modifiers: [K.ctrl, K.alt], key: "r", cancelled: false },
    { name: "Ctrl+Shift+F", modifiers: [K.ctrl, K.shift], key: "F", cancelled: false },
    { name: "Ctrl+Shift+U", modifiers: [K.ctrl, K.shift], key: "U", cancelled: false },
  ];
  for (const c of cases) {
    it(`${c.name} is ${c.cancelled ? "" : "not "}cancelled`, async () => {
      const seen = await press(c.modifiers, c.key);
      assert.ok(seen, "the key reached the page");
      assert.equal(seen.cancelled, c.cancelled, JSON.stringify(seen));
    });
  }

  it("Shift+Tab in a form is cancelled and does not move the focus back", async () => {
    const { browser } = session;
    await (await browser.$("#second")).click();
    // Typed on the X keyboard, where Shift+Tab arrives as ISO_Left_Tab (WebDriver's synthetic Tab differs).
    await browser.execute(() => (window.__seen = []));
    await keysToMainWindow("shift+Tab");
    const seen = (await browser.execute(() => window.__seen)).filter((e) => e.type === "keydown").at(-1);
    assert.ok(seen, "the key reached the page");
    assert.equal(seen.cancelled, true, JSON.stringify(seen));
    assert.equal(await browser.execute(() => document.activeElement.id), "second");
  });

  it("a right click opens no context menu", async () => {
    const { browser } = session;
    await browser.execute(() => (window.__seen = []));
    await (await browser.$("#first")).click({ button: "right" });
    const seen = await browser.execute(() => window.__seen.filter((e) => e.type === "contextmenu"));
    assert.equal(seen.length, 1);
    assert.equal(seen[0].cancelled, true);
  });
});
