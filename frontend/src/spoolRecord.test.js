import { describe, expect, it } from "vitest";
import { spoolFromForm } from "./spoolRecord.js";

const form = {
  manufacturer: "Prusament",
  material: "PETG",
  label: "PETG #3",
  color_name_en: "Galaxy Black",
  color_name_de: "Galaxieschwarz",
  color_code: "P-01",
  color: "#1a1a1a",
  colors: ["#1a1a1a", "#333333"],
  diameter: "1.75",
  empty_weight: "200",
  initial_weight: "1000",
  location: "Regal 2",
  price: "24.9",
  purchase_date: "2026-11-30",
  is_refill: false,
};

describe("spoolFromForm", () => {
  it("writes every field in record order, numbers as numbers, a new spool full", () => {
    const spool = spoolFromForm(form);
    expect(Object.keys(spool)).toEqual([
      "manufacturer", "name_en", "type", "color", "color_name_en", "color_name_de", "color_code", "colors",
      "diameter", "weight_total", "weight_empty", "weight_remaining", "location",
      "in_stock_spools", "in_stock_refills", "price", "purchase_date",
    ]);
    expect(spool).toMatchObject({
      name_en: "PETG #3",
      type: "PETG",
      color_code: "P-01",
      diameter: 1.75,
      weight_total: 1000,
      weight_empty: 200,
      weight_remaining: 1000,
      in_stock_spools: 1,
      in_stock_refills: 0,
      price: 24.9,
    });
    expect(spool).not.toHaveProperty("name_de");
  });

  it.each([
    ["a refill", { is_refill: true }, { in_stock_spools: 0, in_stock_refills: 1 }, []],
    ["a price of 0", { price: 0 }, {}, ["price"]],
    ["an emptied price", { price: Number.NaN }, {}, ["price"]],
    ["an empty date", { purchase_date: "" }, {}, ["purchase_date"]],
    ["an empty colour code", { color_code: "" }, {}, ["color_code"]],
    ["an edited spool", { id: 7 }, { id: 7 }, []],
  ])("%s", (_, change, expected, leftOut) => {
    const spool = spoolFromForm({ ...form, ...change });
    expect(spool).toMatchObject(expected);
    for (const key of leftOut) expect(spool).not.toHaveProperty(key);
  });

  it("lets an emptied number field travel as null", () => {
    expect(JSON.parse(JSON.stringify(spoolFromForm({ ...form, diameter: Number.NaN })))).toHaveProperty("diameter", null);
  });

  it("keeps the loaded remaining weight of an edited spool", () => {
    expect(spoolFromForm({ ...form, id: 7 }, { weight_remaining: 312.5 }).weight_remaining).toBe(312.5);
  });
});
