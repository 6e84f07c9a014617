// Writes spools straight into a database file, for tables too large to add through the page.
import { execFile } from "node:child_process";
import { promisify } from "node:util";

const run = promisify(execFile);

// `count` spools "Spool 1" to "Spool {count}" of 37 makers, two materials and one colour; every fifth
// has a gradient of two colours.
export async function fillSpools(db, count) {
  const sql = `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${count})
    INSERT INTO spools (manufacturer, name_en, name_de, material, color, color_name_en, color_name_de, color_code,
      colors, diameter, weight_total, weight_empty, weight_remaining, location, in_stock_spools, in_stock_refills,
      price, purchase_date)
    SELECT 'Maker ' || (i % 37), 'Spool ' || i, 'Spule', CASE i % 2 WHEN 0 THEN 'PLA' ELSE 'PETG' END, '#a0b0c0',
      'Sky Blue', 'Himmelblau', '10601', CASE i % 5 WHEN 0 THEN '["#ff0000","#00ff00"]' ELSE '' END, 1.75, 1250.5, 250,
      i % 1000, 'Regal 3', 2, 1, 24.99, '2024-05-01' FROM n;`;
  await run("sqlite3", [db, sql]);
}
