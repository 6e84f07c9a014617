import { useEffect, useState } from "react";
import { invoke } from "../api/ipc.js";

const NOTICE_MS = 2000;

export default function SettingsPage() {
  const [backupPath, setBackupPath] = useState("");
  const [status, setStatus] = useState("");
  const [backupRunning, setBackupRunning] = useState(false);

  useEffect(() => {
    let shown = true;
    invoke("get_backup_dir_path")
      .then((path) => shown && setBackupPath(path))
      .catch((error) => console.error("Fehler beim Laden des Backup-Pfads:", error));
    return () => {
      shown = false;
    };
  }, []);

  async function createBackup() {
    setBackupRunning(true);
    setStatus("");
    try {
      const fileName = await invoke("create_manual_backup");
      setStatus(`✅ Backup erstellt: ${fileName}`);
    } catch (error) {
      setStatus(`❌ Fehler: ${error}`);
    } finally {
      setBackupRunning(false);
    }
  }

  // The notice's timer is deliberately not cancelled: it clears whatever the line shows by then.
  function copyBackupPath() {
    if (!backupPath) return;
    navigator.clipboard?.writeText(backupPath);
    setStatus("📋 Pfad in Zwischenablage kopiert");
    setTimeout(() => setStatus(""), NOTICE_MS);
  }

  return (
    <div className="settings-page">
      <h2>Einstellungen</h2>
      <p>Hier kannst du Corvela konfigurieren.</p>
      <div className="settings-section">
        <h3>🗄️ Datenbank-Backup</h3>
        <p>
          Automatische Backups werden bei Datenbank-Migrationen erstellt.
          <br />
          Die letzten 5 Backups werden aufbewahrt.
        </p>
        <div className="backup-controls">
          <button type="button" className="btn-primary" onClick={createBackup} disabled={backupRunning}>
            {backupRunning ? "Erstelle Backup..." : "Backup jetzt erstellen"}
          </button>
          {status && <div className="backup-status">{status}</div>}
        </div>
        {backupPath && (
          <div className="backup-path-section">
            <span className="backup-path-label">Backup-Verzeichnis:</span>
            <div className="backup-path-row">
              <code className="backup-path">{backupPath}</code>
              <button type="button" className="btn-secondary" title="Pfad kopieren" onClick={copyBackupPath}>
                📋 Kopieren
              </button>
            </div>
          </div>
        )}
      </div>
    </div>
  );
}
