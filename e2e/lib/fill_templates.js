// Writes custom templates straight into a database file, for catalogues too large to add through the page.
import { execFile } from "node:child_process";
import { promisify } from "node:util";

const run = promisify(execFile);

// `count` custom colour variants spread over 100 custom products of 13 makers; every tenth colour is
// called "Galaxy …", every fourth has a gradient of two colours.
export async function fillCustomTemplates(db, count) {
  const sql = `BEGIN;
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99)
    INSERT INTO filament_products (manufacturer, product_name, material, diameter, product_seed_key,
      default_empty_weight, default_initial_weight, is_system, deprecated)
    SELECT 'Maker ' || (i % 13), 'Line ' || i, 'PLA', 1.75, 'load|custom|' || i, 250, 1000, 0, 0 FROM n;
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${count - 1})
    INSERT INTO filament_variants (product_id, variant_key, variant_seed_key, variant_label, color_name_en,
      color_name_de, color_hex, product_code, colors, empty_weight, initial_weight, price, is_system,
      is_customized, deprecated)
    SELECT (SELECT id FROM filament_products WHERE product_seed_key = 'load|custom|' || (i % 100)),
      'load-k' || i, 'custom-load-k' || i, CASE i % 10 WHEN 0 THEN 'Galaxy ' ELSE 'Colour ' END || i,
      CASE i % 10 WHEN 0 THEN 'Galaxy ' ELSE 'Colour ' END || i, 'Farbe', '#336699', '',
      CASE i % 4 WHEN 0 THEN '["#111111","#222222"]' ELSE '' END, CASE i % 3 WHEN 0 THEN 200 END, 1000, 19.5,
      0, 0, 0 FROM n;
    COMMIT;`;
  await run("sqlite3", [db, sql]);
}
