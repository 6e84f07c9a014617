import { describe, expect, it } from "vitest";
import {
  fillColor,
  fillPercent,
  fillText,
  groupLocation,
  groupedSpools,
  requestSort,
  settingsDocument,
  sortIcon,
  sortedSpools,
  tableRows,
  visibilityFromSettings,
  initialVisibleColumns,
} from "./materialTable.js";
import { makeSpool } from "../testing/fakeMaterialBackend.js";

const spool = (fields) => makeSpool({ color_code: undefined, ...fields });

const ids = (list) => list.map((record) => record.id);

describe("requestSort", () => {
  it.each([
    [{ key: "manufacturer", direction: "asc" }, "manufacturer", { key: "manufacturer", direction: "desc" }],
    [{ key: "manufacturer", direction: "desc" }, "manufacturer", { key: "manufacturer", direction: "asc" }],
    [{ key: "manufacturer", direction: "desc" }, "type", { key: "type", direction: "asc" }],
    [{ key: "manufacturer", direction: "asc" }, "type", { key: "type", direction: "asc" }],
  ])("from %j a click on %s gives %j", (state, key, next) => {
    expect(requestSort(state, key)).toEqual(next);
  });

  it.each([
    [{ key: "type", direction: "asc" }, "type", "▲"],
    [{ key: "type", direction: "desc" }, "type", "▼"],
    [{ key: "type", direction: "asc" }, "location", "⇅"],
  ])("sort icon of %j for %s is %s", (state, key, icon) => {
    expect(sortIcon(state, key)).toBe(icon);
  });
});

describe("sortedSpools", () => {
  it("orders texts by UTF-16 code units", () => {
    const list = ["apfel", "Zebra", "äther", "zoo", "Apfel"].map((manufacturer, id) => spool({ id, manufacturer }));
    const sorted = sortedSpools(list, { key: "manufacturer", direction: "asc" });
    expect(sorted.map((record) => record.manufacturer)).toEqual(["Apfel", "Zebra", "apfel", "zoo", "äther"]);
  });

  it("keeps the listed order of equal values in both directions", () => {
    const list = [
      spool({ id: 1, type: "PLA" }),
      spool({ id: 2, type: "ABS" }),
      spool({ id: 3, type: "PLA" }),
      spool({ id: 4, type: "ABS" }),
      spool({ id: 5, type: "PLA" }),
    ];
    expect(ids(sortedSpools(list, { key: "type", direction: "asc" }))).toEqual([2, 4, 1, 3, 5]);
    expect(ids(sortedSpools(list, { key: "type", direction: "desc" }))).toEqual([1, 3, 5, 2, 4]);
  });

  it("compares numbers by value, not as text", () => {
    const list = [100, 9, 1000.5, 20].map((weight_remaining, id) => spool({ id, weight_remaining }));
    expect(ids(sortedSpools(list, { key: "weight_remaining", direction: "asc" }))).toEqual([1, 3, 0, 2]);
  });

  it("sorts the stock by the sum of spools and refills, an absent count as 0", () => {
    const list = [
      spool({ id: 1, in_stock_spools: 2, in_stock_refills: 2 }),
      spool({ id: 2, in_stock_spools: 0, in_stock_refills: 1 }),
      spool({ id: 3, in_stock_spools: 3, in_stock_refills: undefined }),
    ];
    expect(ids(sortedSpools(list, { key: "stock_total", direction: "desc" }))).toEqual([1, 3, 2]);
  });

  it("treats an absent value as the empty text", () => {
    const list = [spool({ id: 1, name_en: "B" }), spool({ id: 2, name_en: undefined }), spool({ id: 3, name_en: "" })];
    expect(ids(sortedSpools(list, { key: "name_en", direction: "asc" }))).toEqual([2, 3, 1]);
  });

  it("leaves the given list alone", () => {
    const list = [spool({ id: 2, manufacturer: "b" }), spool({ id: 1, manufacturer: "a" })];
    sortedSpools(list, { key: "manufacturer", direction: "asc" });
    expect(ids(list)).toEqual([2, 1]);
  });
});

describe("fill level", () => {
  it.each([
    [0, 0, 0, "#ef4444"],
    [90, 1000, 9, "#ef4444"],
    [100, 1000, 10, "#f97316"],
    [320, 1000, 32, "#f97316"],
    [330, 1000, 33, "#eab308"],
    [650, 1000, 65, "#eab308"],
    [660, 1000, 66, "#3b82f6"],
    [1200, 1000, 120, "#3b82f6"],
    [5, 1000, 1, "#ef4444"],
    [4.9, 1000, 0, "#ef4444"],
  ])("%s of %s grams is %s %% in %s", (remaining, total, percent, color) => {
    expect(fillPercent(remaining, total)).toBe(percent);
    expect(fillColor(percent)).toBe(color);
  });

  it.each([
    [742.5, 74, "742.5g (74%)"],
    [1000, 100, "1000g (100%)"],
    [0.1 + 0.2, 0, "0.30000000000000004g (0%)"],
    [123456, 12, "123456g (12%)"],
  ])("writes %s grams as the shortest exact number", (remaining, percent, text) => {
    expect(fillText(remaining, percent)).toBe(text);
  });
});

describe("groupedSpools", () => {
  it("groups by filament in the order of the first record and sums the weights", () => {
    const list = [
      spool({ id: 1, weight_remaining: 200, weight_total: 1000 }),
      spool({ id: 2, color_name_en: "White", color: "#FFFFFF" }),
      spool({ id: 3, weight_remaining: 500.5, weight_total: 750 }),
    ];
    const groups = groupedSpools(list);
    expect(groups.map((group) => ids(group.spools))).toEqual([[1, 3], [2]]);
    expect(groups[0]).toMatchObject({
      key: "Maker|PLA|Black|Schwarz||#000000",
      material: "PLA",
      totalWeightRemaining: 700.5,
      totalWeightTotal: 1750,
    });
  });

  it.each([
    ["742.1 and 50.2", [742.1, 50.2], "792.3g (40%)"],
    ["0.1 and 0.2", [0.1, 0.2], "0.3g (0%)"],
    ["a whole and a tenth", [1000, 0.1, 0.2], "1000.3g (33%)"],
    ["hundredths and tenths", [0.07, 0.1, 0.2], "0.37g (0%)"],
    ["whole grams", [200, 300.0], "500g (25%)"],
    ["one spool as it is", [742.0000000000001], "742.0000000000001g (74%)"],
  ])("the fill text of %s reads as their sum", (_name, remaining, text) => {
    const list = remaining.map((weight_remaining, id) => spool({ id, weight_remaining, weight_total: 1000 }));
    const [group] = groupedSpools(list);
    const percent = fillPercent(group.totalWeightRemaining, group.totalWeightTotal);
    expect(fillText(group.totalWeightRemaining, percent)).toBe(text);
  });

  it.each([
    ["absent and empty colour codes", undefined, "", 1],
    ["null and empty colour codes", null, "", 1],
    ["different colour codes", "10101", "10102", 2],
    ["a code and none", "10101", undefined, 2],
  ])("%s", (_name, first, second, count) => {
    const groups = groupedSpools([spool({ id: 1, color_code: first }), spool({ id: 2, color_code: second })]);
    expect(groups).toHaveLength(count);
  });

  it.each([
    ["Regal 1 and a blank", ["Regal 1", "  "], "Regal 1"],
    ["two shelves", ["Regal 1", "Regal 2"], "gemischt"],
    ["only blanks", ["", " ", undefined], "-"],
    ["a trailing blank", ["Regal 1", "Regal 1 "], "gemischt"],
    ["the same shelf twice", ["Regal 1", "Regal 1"], "Regal 1"],
  ])("location of %s", (_name, locations, shown) => {
    const group = groupedSpools(locations.map((location, id) => spool({ id, location })))[0];
    expect(groupLocation(group)).toBe(shown);
  });
});

describe("tableRows", () => {
  // Three spools of one filament, one of another, one of a third; id 5 not stored yet.
  const list = [
    spool({ id: 1 }),
    spool({ id: 2, color_name_en: "White" }),
    spool({ id: 3 }),
    spool({ id: 4 }),
    spool({ id: undefined, color_name_en: "Red" }),
  ];
  const groups = groupedSpools(list);
  const black = groups[0].key;

  it.each([
    ["the list: every spool, keyed by its id", false, [], [1, 2, 3, 4, "new:4"]],
    ["groups, all collapsed", true, [], [`group:${black}`, "group:Maker|PLA|White|Schwarz||#000000", "group:Maker|PLA|Red|Schwarz||#000000"]],
    [
      "groups, one expanded: its spools follow its row",
      true,
      [black],
      [`group:${black}`, `${black}:1`, `${black}:3`, `${black}:4`, "group:Maker|PLA|White|Schwarz||#000000", "group:Maker|PLA|Red|Schwarz||#000000"],
    ],
    [
      "groups of one spool expanded: no member row",
      true,
      ["Maker|PLA|White|Schwarz||#000000"],
      [`group:${black}`, "group:Maker|PLA|White|Schwarz||#000000", "group:Maker|PLA|Red|Schwarz||#000000"],
    ],
  ])("%s", (_name, grouped, expanded, keys) => {
    const rows = tableRows(list, grouped ? groups : [], grouped, new Set(expanded));
    expect(rows.map((row) => row.key)).toEqual(keys);
  });

  it("marks member rows and the expanded group", () => {
    const rows = tableRows(list, groups, true, new Set([black]));
    expect(rows[0]).toMatchObject({ group: groups[0], expanded: true });
    expect(rows.slice(1, 4).map((row) => [row.spool.id, row.member])).toEqual([
      [1, true],
      [3, true],
      [4, true],
    ]);
    expect(rows[4]).toMatchObject({ expanded: false });
  });
});

describe("column settings", () => {
  it("takes the page's keys as stored and ignores the rest", () => {
    const settings = { tables: { material: { visibleColumns: { label: false, type: 0, name_en: false, actions: "x" } } } };
    expect(visibilityFromSettings(initialVisibleColumns, settings)).toEqual({
      ...initialVisibleColumns,
      label: false,
      type: 0,
      actions: "x",
    });
  });

  it("writes exactly the eight column keys in display order", () => {
    const document = settingsDocument({ ...initialVisibleColumns, location: false, extra: true });
    expect(Object.entries(document.tables.material.visibleColumns)).toEqual([
      ["label", true],
      ["manufacturer", true],
      ["type", true],
      ["color_name", true],
      ["weight_remaining", true],
      ["stock_total", true],
      ["location", false],
      ["actions", true],
    ]);
  });
});
