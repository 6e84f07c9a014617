// The settings page in the real window under both colour schemes of the desktop.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { freshHome, openPage, screenshot, sleep, startSession, waitForPage } from "../lib/harness.js";

// WCAG's contrast ratio of two computed "rgb(r, g, b)" colours.
function contrast(first, second) {
  const luminance = (css) => {
    const [r, g, b] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map((c) => {
      const s = Number(c) / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(first), luminance(second)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

describe("the settings page in both colour schemes", () => {
  for (const [scheme, env] of [["light", {}], ["dark", { GTK_THEME: "Adwaita:dark" }]]) {
    it(`keeps the backup section's heading readable in the ${scheme} scheme`, async () => {
      const home = freshHome();
      const session = await startSession({ env: { ...home.env, ...env } });
      try {
        const { browser } = session;
        await waitForPage(browser);
        await openPage(browser, "Einstellungen");
        await (await browser.$(".backup-path")).waitForDisplayed();
        assert.equal(await browser.execute(() => matchMedia("(prefers-color-scheme: dark)").matches), scheme === "dark");
        await browser.executeAsync((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
        await sleep(500);
        await screenshot(browser, `settings-${scheme}`);

        const look = await browser.execute(() => {
          const section = document.querySelector(".settings-section");
          return {
            heading: section.querySelector("h3").textContent,
            color: getComputedStyle(section.querySelector("h3")).color,
            background: getComputedStyle(section).backgroundColor,
          };
        });
        assert.equal(look.heading, "🗄️ Datenbank-Backup");
        assert.equal(look.background, "rgb(249, 249, 249)", "the section keeps its light background");
        const ratio = contrast(look.color, look.background);
        assert.ok(ratio >= 4.5, `heading ${look.color} on ${look.background}: ${ratio.toFixed(2)} : 1`);
      } finally {
        await session.close();
        home.remove();
      }
    });
  }
});
