// The material page's header in the real window, from wide to narrow: every control stays inside the
// page panel with its text on one line; where one row is too narrow, controls move onto the next.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import { capture, freshHome, openPage, resizeWindow, startSession } from "../lib/harness.js";

// Each control's box against the panel's content box, its number of text lines, and its row.
async function headerFit(browser) {
  return browser.execute(() => {
    const panel = document.querySelector(".material-page");
    const style = getComputedStyle(panel);
    const outer = panel.getBoundingClientRect();
    const inner = {
      left: outer.left + parseFloat(style.paddingLeft),
      right: outer.right - parseFloat(style.paddingRight),
    };
    const lineCount = (element) => {
      const range = document.createRange();
      range.selectNodeContents(element);
      const middles = [...range.getClientRects()].filter((r) => r.width > 0).map((r) => (r.top + r.bottom) / 2);
      return middles.sort((a, b) => a - b).filter((m, i) => i === 0 || m - middles[i - 1] > 4).length;
    };
    const controls = [...document.querySelectorAll(".material-header h1, .material-header button")].map((element) => {
      const box = element.getBoundingClientRect();
      return {
        text: element.textContent.trim(),
        left: box.left,
        right: box.right,
        middle: Math.round((box.top + box.bottom) / 2),
        lines: lineCount(element),
      };
    });
    return {
      outside: controls
        .filter((c) => c.left < inner.left - 0.5 || c.right > inner.right + 0.5)
        .map((c) => `"${c.text}" ${c.left}–${c.right} outside ${inner.left}–${inner.right}`),
      wrapped: controls.filter((c) => c.lines !== 1).map((c) => `"${c.text}" on ${c.lines} lines`),
      rows: new Set(controls.map((c) => c.middle)).size,
      texts: controls.map((c) => c.text),
    };
  });
}

describe("material page header in the real window", () => {
  let home;
  let session;

  before(async () => {
    home = freshHome();
    session = await startSession({ env: home.env });
    await openPage(session.browser, "Material");
  });

  after(async () => {
    await session?.close();
    home?.remove();
  });

  it("keeps every control inside the page panel, each text on one line, at any width", async () => {
    const { browser } = session;
    try {
      for (const grouped of [false, true]) {
        if (grouped) await (await browser.$("button.group-toggle")).click();
        for (const width of [1440, 1100, 960, 880, 800]) {
          await resizeWindow(browser, width, 900);
          if (!grouped) await capture(browser, `material-header-${width}`);
          const fit = await headerFit(browser);
          const what = `at ${width} px${grouped ? ", grouped" : ""}`;
          assert.equal(fit.texts.length, 4, what);
          assert.deepEqual(fit.outside, [], what);
          assert.deepEqual(fit.wrapped, [], what);
          // Where the row has room, the header stays one row.
          if (width >= 960) assert.equal(fit.rows, 1, `${what}: ${JSON.stringify(fit)}`);
        }
      }
    } finally {
      await resizeWindow(browser, 1440, 900);
    }
  });
});
