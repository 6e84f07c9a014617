import { memo } from "react";
import ColourCell from "./ColourCell.jsx";
import FillBar from "./FillBar.jsx";
import StockCell from "./StockCell.jsx";

// Cell contents per column key; a member row of a group leaves the filament cells to its group row.
const cells = {
  label: (spool) => <strong>{spool.name_en || "—"}</strong>,
  manufacturer: (spool, member) => (member ? null : spool.manufacturer),
  type: (spool, member) =>
    member ? null : (
      <>
        <span className="badge-type">{spool.type}</span>
        {spool.name_de ? <div className="name-de">{spool.name_de}</div> : null}
      </>
    ),
  color_name: (spool, member) =>
    member ? null : (
      <ColourCell color={spool.color} colors={spool.colors} en={spool.color_name_en} de={spool.color_name_de} />
    ),
  weight_remaining: (spool) => <FillBar remaining={spool.weight_remaining} total={spool.weight_total} />,
  stock_total: (spool) => <StockCell spools={spool.in_stock_spools ?? 0} refills={spool.in_stock_refills ?? 0} />,
  location: (spool) => spool.location,
  actions: (spool, _member, onEdit, onDelete) => (
    <div className="action-buttons">
      {[
        ["✎", "btn-edit", onEdit],
        ["🗑", "btn-delete", onDelete],
      ].map(([text, className, action]) => (
        <button
          key={className}
          type="button"
          className={`btn-small ${className}`}
          onClick={(event) => {
            event.stopPropagation();
            action(spool);
          }}
        >
          {text}
        </button>
      ))}
    </div>
  ),
};

// Memoised: sorting or opening a menu must not redraw thousands of unchanged rows.
export default memo(function SpoolRow({ spool, columns, member = false, onEdit, onDelete, index, measure }) {
  return (
    <tr
      ref={measure}
      data-index={index}
      className={member ? "spool-row member-row" : "spool-row"}
      onClick={() => onEdit(spool)}
    >
      <td className="expander-cell" />
      {columns.map(({ key }) => (
        <td key={key} className={`cell-${key}`}>
          {cells[key](spool, member, onEdit, onDelete)}
        </td>
      ))}
    </tr>
  );
});
