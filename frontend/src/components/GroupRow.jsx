import { memo } from "react";
import ColourCell from "./ColourCell.jsx";
import FillBar from "./FillBar.jsx";
import StockCell from "./StockCell.jsx";
import { groupLocation, groupStock } from "./materialTable.js";

const cells = {
  label: () => null,
  manufacturer: (group) => group.manufacturer,
  type: (group) => <span className="badge-type">{group.material}</span>,
  color_name: (group) => (
    <ColourCell color={group.color} colors={group.colors} en={group.color_name_en} de={group.color_name_de} />
  ),
  weight_remaining: (group) => <FillBar remaining={group.totalWeightRemaining} total={group.totalWeightTotal} />,
  stock_total: (group) => {
    const { spools, refills } = groupStock(group);
    return <StockCell spools={spools} refills={refills} spoolTitle="Spulen" refillTitle="Refills" />;
  },
  location: (group) => groupLocation(group),
  actions: () => null,
};

// The summary row of one filament; only a group of two or more spools can be opened.
export default memo(function GroupRow({ group, columns, expanded, onToggle, index, measure }) {
  const expandable = group.spools.length >= 2;
  return (
    <tr ref={measure} data-index={index} className="group-row">
      {expandable ? (
        <td className="expander-cell expander" onClick={() => onToggle(group.key)}>
          {expanded ? "▼" : "▶"}
        </td>
      ) : (
        <td className="expander-cell" />
      )}
      {columns.map(({ key }) => (
        <td key={key} className={`cell-${key}`}>
          {cells[key](group)}
        </td>
      ))}
    </tr>
  );
});
