import { isMulticolor } from "../colorGradient.js";
import SwatchCircle from "./SwatchCircle.jsx";

// The colour dot of a table row: a gradient circle for multi-colour filament, else a plain dot.
export default function SpoolSwatch({ color, colors }) {
  if (isMulticolor(colors)) {
    return <SwatchCircle className="spool-swatch" size={12} radius={5} outline={0.5} gradient={colors} />;
  }
  return (
    <span
      className="spool-swatch color-dot"
      style={{ backgroundColor: color, border: color === "#FFFFFF" ? "1px solid #ddd" : "none" }}
    />
  );
}
