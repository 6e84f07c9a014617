import { describe, expect, it } from "vitest";
import { filteredTemplates, swatchFill, templateMainText } from "./templateList.js";
import { templateItem } from "./testing/templateItem.js";

const template = (fields) =>
  templateItem({ id: 1, manufacturer: "M", color_name_en: "", color_name_de: "", color: "#000000", color_code: "", ...fields });

describe("filteredTemplates", () => {
  const list = [
    template({ id: 1, manufacturer: "Bambu Lab", name: "PLA Matte", color_name_en: "Ivory White", color_name_de: "Elfenbeinweiß" }),
    template({ id: 2, manufacturer: "Meine Firma", name: "PETG", material: "PETG", is_system: false }),
    template({ id: 3, manufacturer: "Bambu Lab", name: "PETG HF", material: "PETG", color_name_de: "Schwarz" }),
    template({ id: 4, manufacturer: "Old", name: "PLA", deprecated: true, is_system: false }),
    template({ id: 5, manufacturer: "Eigenbau", name: "ASA", material: "ASA", is_system: false }),
    template({ id: 6, manufacturer: "X", name: "TPU", material: "Flex", color_name_en: "Custom Blue" }),
  ];
  const ids = (search) => filteredTemplates(list, search).map((t) => t.id);

  it.each([
    ["", [1, 2, 3, 5, 6]],
    ["Eigene", [2, 5]],
    [" eigenen ", [2, 5]],
    ["MEINE", [2, 5]],
    ["custom", [2, 5]],
    ["meine Vorlage", []],
    ["meine firma", [2]],
    ["cust", [6]],
    ["petg", [2, 3]],
    ["elfenbein", [1]],
    ["SCHWARZ", [3]],
    ["flex", []],
    ["old", []],
  ])("search %j lists %j", (search, expected) => {
    expect(ids(search)).toEqual(expected);
  });

  it("survives absent colour names", () => {
    expect(filteredTemplates([template({ color_name_de: undefined })], "x")).toEqual([]);
  });
});

describe("templateMainText", () => {
  it.each([
    [{ color_name_en: "Black", color_name_de: "Schwarz" }, "M · Black (Schwarz) · PLA · Ø1,75 mm · 1 kg"],
    [{ color_name_en: " Black ", color_name_de: "Black" }, "M · Black · PLA · Ø1,75 mm · 1 kg"],
    [{ color_name_en: "", color_name_de: " Rot " }, "M · Rot · PLA · Ø1,75 mm · 1 kg"],
    [{ color_name_en: "Red" }, "M · Red · PLA · Ø1,75 mm · 1 kg"],
    [{}, "M · — · PLA · Ø1,75 mm · 1 kg"],
    [{ diameter: 2.85, initial_weight: 750 }, "M · — · PLA · Ø2,85 mm · 750 g"],
    [{ diameter: 3, initial_weight: 1250 }, "M · — · PLA · Ø3 mm · 1,25 kg"],
    [{ initial_weight: 999.6 }, "M · — · PLA · Ø1,75 mm · 1 kg"],
    [{ diameter: null, initial_weight: NaN }, "M · — · PLA"],
    [{ diameter: Infinity }, "M · — · PLA · 1 kg"],
    [{ manufacturer: "", material: "" }, "— · Ø1,75 mm · 1 kg"],
  ])("%j reads %s", (fields, text) => {
    expect(templateMainText(template(fields))).toBe(text);
  });
});

describe("swatchFill", () => {
  it.each([
    [{ color: "#ff0000" }, { solid: "#ff0000" }],
    [{ color: "", colors: ["#ff0000"] }, { solid: "#ff0000" }],
    [{ color: "#00ff00", colors: ["#ff0000"] }, { solid: "#00ff00" }],
    [{ color: "", colors: [] }, null],
    [{ color: "", colors: undefined }, null],
    [{ color: "", colors: [""] }, { solid: "#cccccc" }],
    [{ color: "#000000", colors: ["#ff0000", "#0000ff"] }, { gradient: ["#ff0000", "#0000ff"] }],
    [{ color: "00AE42" }, { solid: "#00AE42" }],
    [{ color: "ffffff" }, { solid: "#ffffff" }],
    [{ color: "red" }, { solid: "red" }],
    [{ color: "00AE4" }, { solid: "00AE4" }],
  ])("%j gives %j", (fields, fill) => {
    expect(swatchFill(template(fields))).toEqual(fill);
  });
});
