import SpoolSwatch from "./SpoolSwatch.jsx";

// The swatch with the English name and, under it, the German one; empty names are left out.
export default function ColourCell({ color, colors, en, de }) {
  return (
    <div className="color-cell">
      <SpoolSwatch color={color} colors={colors} />
      <div className="color-names">
        {en ? <span>{en}</span> : null}
        {de ? <span className="color-name-de">{de}</span> : null}
      </div>
    </div>
  );
}
