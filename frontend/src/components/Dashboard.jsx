import { useEffect, useState } from "react";
import { invoke } from "../api/ipc.js";
import { reportFailure } from "../errorText.js";

const NEARLY_EMPTY_GRAMS = 50;
const muted = { color: "var(--text-muted)", fontSize: "0.9rem" };

export default function Dashboard({ onNavigate, spoolsVersion }) {
  const [counts, setCounts] = useState({ spools: 0, nearlyEmpty: 0 });

  useEffect(() => {
    let shown = true;
    invoke("get_spools")
      .then((spools) => {
        const nearlyEmpty = spools.filter((spool) => spool.weight_remaining < NEARLY_EMPTY_GRAMS).length;
        if (shown) setCounts({ spools: spools.length, nearlyEmpty });
      })
      // Counts of 0 would read as an empty stock, so the user is told the load failed.
      .catch((error) => reportFailure("Fehler beim Laden der Dashboard-Daten:", "Fehler beim Laden der Daten: ", error));
    return () => {
      shown = false;
    };
  }, [spoolsVersion]);

  return (
    <div className="dashboard-grid">
      <div
        className="card"
        style={{ cursor: "pointer" }}
        title="Zur Materialverwaltung wechseln"
        onClick={() => onNavigate("material")}
      >
        <h3>Bestand (Spulen)</h3>
        <div className="big-number">{counts.spools}</div>
        <p style={muted}>{`Davon ${counts.nearlyEmpty} fast leer`}</p>
      </div>
      <div className="card">
        <h3>Aktueller Druck</h3>
        <div className="status-indicator">
          <span className="status-dot idle" />
          <span className="status-text">Leerlauf</span>
        </div>
        <p style={{ ...muted, marginTop: "1rem" }}>Drucker bereit</p>
      </div>
      <div className="card card-full-width" style={{ opacity: 0.5 }}>
        <h3>Statistik (Demo)</h3>
        <p style={{ marginTop: "0.5rem" }}>Keine Daten</p>
      </div>
    </div>
  );
}
