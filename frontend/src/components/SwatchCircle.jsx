import { useId } from "react";
import { gradientStops } from "../colorGradient.js";

// A circle in a square box, outlined in light grey, filled with one colour or with a diagonal
// gradient of several (top-left to bottom-right). Without a label it is decoration only.
export default function SwatchCircle({ className, size, radius, outline, solid, gradient, label }) {
  // Each gradient needs an id of its own, or every swatch would paint the first one's colours.
  const gradientId = useId();
  const centre = size / 2;
  const naming = label ? { role: "img", "aria-label": label } : { "aria-hidden": "true" };
  return (
    <svg className={className} width={size} height={size} viewBox={`0 0 ${size} ${size}`} {...naming}>
      {gradient && (
        <defs>
          <linearGradient id={gradientId} x1="0" y1="0" x2="1" y2="1">
            {gradientStops(gradient).map(({ color, offset }, i) => (
              <stop key={i} offset={`${offset}%`} stopColor={color} />
            ))}
          </linearGradient>
        </defs>
      )}
      <circle
        cx={centre}
        cy={centre}
        r={radius}
        fill={gradient ? `url(#${gradientId})` : solid}
        stroke="#ddd"
        strokeWidth={outline}
      />
    </svg>
  );
}
