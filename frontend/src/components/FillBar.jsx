import { fillColor, fillPercent, fillText } from "./materialTable.js";

export default function FillBar({ remaining, total }) {
  const percent = fillPercent(remaining, total);
  const width = Math.min(Math.max(percent, 0), 100);
  return (
    <div className="progress-wrapper">
      <div className="progress-track">
        <div className="progress-fill" style={{ width: `${width}%`, backgroundColor: fillColor(percent) }} />
      </div>
      <div className="progress-text">{fillText(remaining, percent)}</div>
    </div>
  );
}
