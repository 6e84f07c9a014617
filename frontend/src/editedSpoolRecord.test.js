import { describe, expect, it } from "vitest";
import { spoolFromForm } from "./spoolRecord.js";
import { formOfSpool as formOf, makeSpool } from "./testing/fakeMaterialBackend.js";

describe("spoolFromForm for an edited record the form cannot show", () => {
  it("keeps the German product name in its place", () => {
    const edited = makeSpool({ id: 7, name_en: "Silk", name_de: "Seidenglanz" });
    const spool = spoolFromForm(formOf(edited), edited);
    expect(Object.keys(spool).slice(0, 5)).toEqual(["id", "manufacturer", "name_en", "name_de", "type"]);
    expect(spool.name_de).toBe("Seidenglanz");
  });

  it.each([null, ""])("sends no German name when the record has %j", (nameDe) => {
    const edited = makeSpool({ id: 7, name_de: nameDe });
    expect(spoolFromForm(formOf(edited), edited)).not.toHaveProperty("name_de");
  });

  it.each([
    ["several spools, type unchanged", [3, 0], false, [3, 0]],
    ["spools and refills, type unchanged", [2, 4], true, [2, 4]],
    ["no stock, type unchanged", [0, 0], false, [0, 0]],
    ["one refill, type unchanged", [0, 1], true, [0, 1]],
    ["spools switched to refill", [3, 0], true, [0, 1]],
    ["spools and refills switched to spool", [2, 4], false, [1, 0]],
  ])("stock of %s", (_name, [spools, refills], isRefill, expected) => {
    const edited = makeSpool({ id: 9, in_stock_spools: spools, in_stock_refills: refills });
    const spool = spoolFromForm(formOf(edited, { is_refill: isRefill }), edited);
    expect([spool.in_stock_spools, spool.in_stock_refills]).toEqual(expected);
  });
});
