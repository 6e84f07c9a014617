import { useCallback, useEffect, useMemo, useState } from "react";
import { ask } from "../api/dialog.js";
import { invoke } from "../api/ipc.js";
import { reportFailure } from "../errorText.js";
import { loadSettings, saveSettings } from "../settings.js";
import { spoolFromForm } from "../spoolRecord.js";
import GroupRow from "./GroupRow.jsx";
import SpoolDialog from "./SpoolDialog.jsx";
import SpoolRow from "./SpoolRow.jsx";
import {
  columnLabels,
  EXPANDER_WIDTH,
  groupedSpools,
  initialSortState,
  initialVisibleColumns,
  isColumnVisible,
  requestSort,
  settingsDocument,
  sortIcon,
  sortedSpools,
  tableMinWidth,
  tableRows,
  visibilityFromSettings,
} from "./materialTable.js";
import { useRowWindow } from "./useRowWindow.js";
import "./MaterialPage.css";

// The empty-list row spans the expander and all eight columns.
const EMPTY_ROW_SPAN = 9;

export default function MaterialPage() {
  const [spools, setSpools] = useState([]);
  const [sortState, setSortState] = useState(initialSortState);
  const [visibleColumns, setVisibleColumns] = useState(initialVisibleColumns);
  const [settingsLoaded, setSettingsLoaded] = useState(false);
  const [menuOpen, setMenuOpen] = useState(false);
  const [grouped, setGrouped] = useState(false);
  const [expandedGroups, setExpandedGroups] = useState(() => new Set());
  const [dialogOpen, setDialogOpen] = useState(false);
  const [editedSpool, setEditedSpool] = useState(null);

  const loadSpools = useCallback(async (isCurrent = () => true) => {
    try {
      const list = await invoke("get_spools");
      if (isCurrent()) setSpools(list);
    } catch (error) {
      reportFailure("Fehler beim Laden der Spulen:", "Fehler beim Laden der Daten: ", error);
    }
  }, []);

  useEffect(() => {
    let current = true;
    const isCurrent = () => current;
    (async () => {
      const settings = await loadSettings();
      if (!current) return;
      setVisibleColumns((visibility) => visibilityFromSettings(visibility, settings));
      await loadSpools(isCurrent);
      if (current) setSettingsLoaded(true);
    })();
    return () => {
      current = false;
    };
  }, [loadSpools]);

  // Nothing is written before the file was read, so the initial values never replace it.
  useEffect(() => {
    if (settingsLoaded) saveSettings(settingsDocument(visibleColumns));
  }, [settingsLoaded, visibleColumns]);

  const sorted = useMemo(() => sortedSpools(spools, sortState), [spools, sortState]);
  const groups = useMemo(() => (grouped ? groupedSpools(sorted) : []), [sorted, grouped]);

  const rows = useMemo(
    () => tableRows(sorted, groups, grouped, expandedGroups),
    [sorted, groups, grouped, expandedGroups],
  );
  const rowKey = useCallback((index) => rows[index].key, [rows]);
  const { boxRef, bodyRef, items, before, after, measure } = useRowWindow(rows.length, rowKey);

  const shownColumns = useMemo(
    () => columnLabels.filter(({ key }) => isColumnVisible(visibleColumns, key)),
    [visibleColumns],
  );

  const toggleColumn = (key) => {
    setVisibleColumns((visibility) => ({ ...visibility, [key]: !visibility[key] }));
  };

  const toggleGroup = useCallback((key) => {
    setExpandedGroups((expanded) => {
      const next = new Set(expanded);
      if (!next.delete(key)) next.add(key);
      return next;
    });
  }, []);

  const openNew = () => {
    setEditedSpool(null);
    setDialogOpen(true);
  };

  const openEdit = useCallback((spool) => {
    setEditedSpool(spool);
    setDialogOpen(true);
  }, []);

  const closeDialog = () => {
    setDialogOpen(false);
    setEditedSpool(null);
  };

  const deleteSpool = useCallback(
    async (spool) => {
      if (!spool.id) return;
      try {
        const confirmed = await ask("Möchtest du diese Spule wirklich löschen?", {
          title: "Spule löschen",
          kind: "warning",
        });
        if (!confirmed) return;
        await invoke("delete_spool", { id: spool.id });
        await loadSpools();
      } catch (error) {
        reportFailure("Fehler beim Löschen:", "Fehler beim Löschen: ", error);
      }
    },
    [loadSpools],
  );

  const saveSpool = async (form) => {
    try {
      await invoke("save_spool", { spool: spoolFromForm(form, editedSpool) });
    } catch (error) {
      reportFailure("Fehler beim Speichern:", "Fehler beim Speichern: ", error);
      return;
    }
    await loadSpools();
    closeDialog();
  };

  const renderRow = ({ key, spool, group, expanded, member }, index) => {
    const shared = { columns: shownColumns, index, measure };
    return group ? (
      <GroupRow key={key} group={group} expanded={expanded} onToggle={toggleGroup} {...shared} />
    ) : (
      <SpoolRow key={key} spool={spool} member={member} onEdit={openEdit} onDelete={deleteSpool} {...shared} />
    );
  };

  // Stands for the rows above or below the drawn ones.
  const spacer = (key, height) =>
    height > 0 ? (
      <tr key={key} className="spacer-row" aria-hidden="true">
        <td colSpan={shownColumns.length + 1} style={{ height }} />
      </tr>
    ) : null;

  const body =
    spools.length === 0 ? (
      <tr className="empty-row">
        <td colSpan={EMPTY_ROW_SPAN}>Keine Spulen vorhanden. Füge eine neue Spule hinzu!</td>
      </tr>
    ) : (
      [
        spacer("before", before),
        ...items.map(({ index }) => renderRow(rows[index], index)),
        spacer("after", after),
      ]
    );

  return (
    <div className="material-page">
      <div className="material-header">
        <div className="material-header-left">
          <h1 className="material-title">Materialverwaltung</h1>
          <div className="view-controls">
            <div className="view-menu">
            <button type="button" className="btn-secondary" onClick={() => setMenuOpen((open) => !open)}>
              👁 Ansicht
            </button>
            {menuOpen && (
              <>
                <div className="menu-overlay" onClick={() => setMenuOpen(false)} />
                <div className="view-dropdown">
                  <div className="view-dropdown-title">Spalten anzeigen</div>
                  {columnLabels.map((column) => (
                    <label key={column.key} className="view-dropdown-item">
                      <input
                        type="checkbox"
                        checked={isColumnVisible(visibleColumns, column.key)}
                        onChange={() => toggleColumn(column.key)}
                      />
                      {column.menuLabel}
                    </label>
                  ))}
                </div>
              </>
            )}
            </div>
            <button
              type="button"
              className="btn-secondary group-toggle"
              aria-pressed={grouped}
              onClick={() => setGrouped((value) => !value)}
            >
              {grouped ? "☰ Liste" : "◫ Gruppieren"}
            </button>
          </div>
        </div>
        <button type="button" className="btn-primary" onClick={openNew}>
          + Neue Spule
        </button>
      </div>

      <div className="table-container" ref={boxRef}>
        <table className="spool-table" style={{ minWidth: tableMinWidth(shownColumns) }}>
          <thead>
            <tr>
              <th className="expander-header" style={{ width: EXPANDER_WIDTH }} />
              {shownColumns.map((column) =>
                column.sortKey ? (
                  <th
                    key={column.key}
                    className="sortable"
                    style={column.width ? { width: column.width } : undefined}
                    onClick={() => setSortState((state) => requestSort(state, column.sortKey))}
                  >
                    {column.header}{" "}
                    <span className={sortState.key === column.sortKey ? "sort-icon active" : "sort-icon"}>
                      {sortIcon(sortState, column.sortKey)}
                    </span>
                  </th>
                ) : (
                  <th key={column.key} style={column.width ? { width: column.width } : undefined} />
                ),
              )}
            </tr>
          </thead>
          <tbody ref={bodyRef}>{body}</tbody>
        </table>
      </div>

      <SpoolDialog isOpen={dialogOpen} onClose={closeDialog} onSave={saveSpool} spoolToEdit={editedSpool} />
    </div>
  );
}
