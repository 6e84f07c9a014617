import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { describe, it } from "node:test";

import { freshHome, launch } from "../lib/harness.js";

describe("start-up", () => {
  it("without a display: a fatal message, an abort, and the data folder untouched", async () => {
    const home = freshHome();
    try {
      const app = launch({ env: { ...home.env, DISPLAY: "", WAYLAND_DISPLAY: "" } });
      const { code, signal } = await app.exited;
      assert.equal(signal, "SIGABRT", `exit code ${code}`);
      assert.match(app.stderr(), /Failed to initialize GTK backend/);
      assert.equal(app.stdout(), "");
      assert.ok(!existsSync(home.dataDir), "no data folder");
    } finally {
      home.remove();
    }
  });
});
