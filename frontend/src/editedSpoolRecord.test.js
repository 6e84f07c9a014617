import { describe, expect, it } from "vitest";
import { spoolFromForm } from "./spoolRecord.js";
import { makeSpool } from "./testing/fakeMaterialBackend.js";

// The form of an edited record as the dialog hands it back.
function formOf(spool, fields = {}) {
  return {
    id: spool.id,
    manufacturer: spool.manufacturer,
    material: spool.type,
    label: spool.name_en,
    color_name_en: spool.color_name_en,
    color_name_de: spool.color_name_de,
    color_code: spool.color_code ?? "",
    color: spool.color,
    colors: spool.colors,
    diameter: spool.diameter,
    empty_weight: spool.weight_empty,
    initial_weight: spool.weight_total,
    location: spool.location,
    price: spool.price ?? 0,
    purchase_date: spool.purchase_date ?? "2026-01-31",
    is_refill: spool.in_stock_refills > 0,
    ...fields,
  };
}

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
