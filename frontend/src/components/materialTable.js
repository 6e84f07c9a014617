// Columns, sorting, fill level and grouping of the material page's spool table.

// Display order of the page's columns; `sortKey` null means the header does not sort.
export const columnLabels = [
  { key: "label", menuLabel: "Spulen-Label", header: "Spulen-Label", sortKey: "name_en" },
  { key: "manufacturer", menuLabel: "Hersteller", header: "Hersteller", sortKey: "manufacturer" },
  { key: "type", menuLabel: "Material", header: "Material", sortKey: "type" },
  { key: "color_name", menuLabel: "Farbe", header: "Farbe", sortKey: "color_name_en" },
  { key: "weight_remaining", menuLabel: "Füllstand", header: "Aktuell offen", sortKey: "weight_remaining" },
  { key: "stock_total", menuLabel: "Lagerbestand", header: "Lager", sortKey: "stock_total", width: "110px" },
  { key: "location", menuLabel: "Lagerort", header: "Ort", sortKey: "location" },
  { key: "actions", menuLabel: "Aktionen", header: "", sortKey: null, width: "90px" },
];

// The expander column before the keyed ones.
export const EXPANDER_WIDTH = "40px";
// A shared column is never narrower than the fill bar (110px) with the cells' padding; every header
// text fits in that too.
const SHARED_COLUMN_MIN_PX = 134;

// The width the shown columns need. The table fills its box when there is room; below this it keeps
// this width and the box scrolls sideways, instead of headers running into each other.
export function tableMinWidth(shownColumns) {
  let width = parseFloat(EXPANDER_WIDTH);
  for (const column of shownColumns) width += column.width ? parseFloat(column.width) : SHARED_COLUMN_MIN_PX;
  return `${width}px`;
}

export const initialVisibleColumns = Object.fromEntries(columnLabels.map(({ key }) => [key, true]));

export const initialSortState = { key: "manufacturer", direction: "asc" };

export function isColumnVisible(visibleColumns, key) {
  return visibleColumns[key] !== false;
}

// The stored values of the page's own keys laid over its visibility; other keys are ignored.
export function visibilityFromSettings(current, settings) {
  const stored = settings?.tables?.material?.visibleColumns ?? {};
  const next = { ...current };
  for (const { key } of columnLabels) {
    if (Object.hasOwn(stored, key)) next[key] = stored[key];
  }
  return next;
}

export function settingsDocument(visibleColumns) {
  const columns = Object.fromEntries(columnLabels.map(({ key }) => [key, visibleColumns[key]]));
  return { tables: { material: { visibleColumns: columns } } };
}

export function requestSort(sortState, key) {
  if (sortState.key === key && sortState.direction === "asc") return { key, direction: "desc" };
  return { key, direction: "asc" };
}

export function stockTotal(spool) {
  return (spool.in_stock_spools ?? 0) + (spool.in_stock_refills ?? 0);
}

function sortValue(spool, key) {
  const value = key === "stock_total" ? stockTotal(spool) : spool[key];
  return value ?? "";
}

function compareValues(a, b) {
  if (typeof a === "number" && typeof b === "number") return a < b ? -1 : a > b ? 1 : 0;
  const left = String(a);
  const right = String(b);
  // Relational operators on strings compare UTF-16 code units, no locale rules.
  return left < right ? -1 : left > right ? 1 : 0;
}

// A sorted copy; Array.prototype.sort is stable, so equal values keep the order of get_spools.
export function sortedSpools(spools, { key, direction }) {
  const sign = direction === "desc" ? -1 : 1;
  return [...spools].sort((a, b) => sign * compareValues(sortValue(a, key), sortValue(b, key)));
}

export function sortIcon(sortState, sortKey) {
  if (sortState.key !== sortKey) return "⇅";
  return sortState.direction === "asc" ? "▲" : "▼";
}

export function fillPercent(remaining, total) {
  if (total === 0) return 0;
  return Math.round((remaining / total) * 100);
}

const fillSteps = [
  { below: 10, color: "#ef4444" },
  { below: 33, color: "#f97316" },
  { below: 66, color: "#eab308" },
];

export function fillColor(percent) {
  return fillSteps.find(({ below }) => percent < below)?.color ?? "#3b82f6";
}

export function fillText(remaining, percent) {
  // String() writes the shortest form that reads back to the same number.
  return `${String(remaining)}g (${percent}%)`;
}

// Places after the decimal point in a number's shortest form, exponent forms included (1.5e-7: 8).
function decimalPlaces(value) {
  const [digits, exponent = "0"] = String(value).split("e");
  const fraction = digits.split(".")[1] ?? "";
  return Math.max(0, fraction.length - Number(exponent));
}

// Adding binary fractions leaves noise (742.1 + 50.2 = 792.3000000000001); no sum is finer than its
// finest part, so it is rounded to that place.
function sumOf(values) {
  let sum = 0;
  let places = 0;
  for (const value of values) {
    sum += value;
    places = Math.max(places, decimalPlaces(value));
  }
  return places > 0 && places <= 100 ? Number(sum.toFixed(places)) : sum;
}

export function groupKey(spool) {
  return [
    spool.manufacturer,
    spool.type,
    spool.color_name_en,
    spool.color_name_de,
    spool.color_code ?? "",
    spool.color,
  ].join("|");
}

export function groupedSpools(sorted) {
  const groups = new Map();
  for (const spool of sorted) {
    const key = groupKey(spool);
    let group = groups.get(key);
    if (!group) {
      group = {
        key,
        manufacturer: spool.manufacturer,
        material: spool.type,
        color_name_en: spool.color_name_en,
        color_name_de: spool.color_name_de,
        color_code: spool.color_code ?? "",
        color: spool.color,
        colors: spool.colors,
        spools: [],
        totalWeightRemaining: 0,
        totalWeightTotal: 0,
      };
      groups.set(key, group);
    }
    group.spools.push(spool);
  }
  for (const group of groups.values()) {
    group.totalWeightRemaining = sumOf(group.spools.map((spool) => spool.weight_remaining));
    group.totalWeightTotal = sumOf(group.spools.map((spool) => spool.weight_total));
  }
  return [...groups.values()];
}

// The body's rows in order: every spool in list mode; in grouped mode each group's row, followed by
// its spools when it holds two or more and is expanded.
export function tableRows(sorted, groups, grouped, expandedGroups) {
  if (!grouped) return sorted.map((spool, i) => ({ key: spool.id ?? `new:${i}`, spool }));
  const rows = [];
  for (const group of groups) {
    const expanded = group.spools.length >= 2 && expandedGroups.has(group.key);
    rows.push({ key: `group:${group.key}`, group, expanded });
    if (expanded) {
      group.spools.forEach((spool, i) => rows.push({ key: `${group.key}:${spool.id ?? i}`, spool, member: true }));
    }
  }
  return rows;
}

export function groupStock(group) {
  let spools = 0;
  let refills = 0;
  for (const spool of group.spools) {
    spools += spool.in_stock_spools ?? 0;
    refills += spool.in_stock_refills ?? 0;
  }
  return { spools, refills };
}

export function groupLocation(group) {
  const locations = new Set();
  for (const { location } of group.spools) {
    if ((location ?? "").trim() !== "") locations.add(location);
  }
  if (locations.size === 0) return "-";
  return locations.size === 1 ? [...locations][0] : "gemischt";
}
