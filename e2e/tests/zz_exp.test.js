import { it } from "node:test";
import { accessibilityBus } from "../lib/accessible.js";
import { freshHome, startSession, sleep, waitForPage } from "../lib/harness.js";
it("exp", async () => {
  const home = freshHome();
  const bus = await accessibilityBus();
  const s = await startSession({ env: { ...home.env, ...bus.env, LANG: "de_DE.UTF-8", LC_ALL: undefined } });
  await waitForPage(s.browser);
  await s.browser.execute(() => { window.confirm("x"); });
  await sleep(1500);
  console.log(JSON.stringify(await bus.windows()));
  await s.close(); bus.stop(); home.remove();
});
