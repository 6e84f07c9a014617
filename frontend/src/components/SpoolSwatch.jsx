import { useId } from "react";
import { gradientStops, isMulticolor } from "../colorGradient.js";

// The colour dot of a table row: a gradient circle for multi-colour filament, else a plain dot.
export default function SpoolSwatch({ color, colors }) {
  const gradientId = useId();
  if (isMulticolor(colors)) {
    return (
      <svg className="spool-swatch" width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
        <defs>
          <linearGradient id={gradientId} x1="0" y1="0" x2="1" y2="1">
            {gradientStops(colors).map(({ color: stop, offset }, i) => (
              <stop key={i} offset={`${offset}%`} stopColor={stop} />
            ))}
          </linearGradient>
        </defs>
        <circle cx="6" cy="6" r="5" fill={`url(#${gradientId})`} stroke="#ddd" strokeWidth="0.5" />
      </svg>
    );
  }
  return (
    <span
      className="spool-swatch color-dot"
      style={{ backgroundColor: color, border: color === "#FFFFFF" ? "1px solid #ddd" : "none" }}
    />
  );
}
