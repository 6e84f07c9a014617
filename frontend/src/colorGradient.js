// Stops of a multi-colour fill, colour i at i/(n-1) of the way from the top-left to the bottom-right corner.
export function gradientStops(colors) {
  const last = colors.length - 1;
  return colors.map((color, i) => ({ color, offset: last > 0 ? (i / last) * 100 : 0 }));
}

export function cssGradient(colors) {
  const stops = gradientStops(colors).map(({ color, offset }) => `${color} ${offset}%`);
  return `linear-gradient(to bottom right, ${stops.join(", ")})`;
}

export function isMulticolor(colors) {
  return Array.isArray(colors) && colors.length >= 2;
}
