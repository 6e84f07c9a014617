import { useEffect, useRef } from "react";
import { invoke } from "../api/ipc.js";
import { errorText } from "../errorText.js";
import { filteredTemplates, swatchFill, templateMainText } from "../templateList.js";
import SwatchCircle from "./SwatchCircle.jsx";
import "./TemplatePicker.css";

function TemplateSwatch({ template }) {
  const fill = swatchFill(template);
  if (fill === null) return null;
  return <SwatchCircle className="template-swatch" size={18} radius={7.5} outline={1} label="Farbe" {...fill} />;
}

export async function deleteTemplate(template, reload) {
  if (!template.id) return;
  // The shell's confirm answers asynchronously; without the await every click would count as OK.
  const confirmed = await window.confirm("Möchtest du diese Vorlage wirklich löschen?");
  if (!confirmed) return;
  try {
    await invoke("delete_custom_template", { id: template.id });
  } catch (error) {
    console.error("Fehler beim Löschen der Vorlage:", error);
    window.alert(`Fehler beim Löschen: ${errorText(error)}`);
    return;
  }
  await reload();
}

export default function TemplatePicker({ templates, searchText, onSearchChange, onApply, onClose, onReload }) {
  const searchRef = useRef(null);
  useEffect(() => searchRef.current?.focus(), []);
  const shown = filteredTemplates(templates, searchText);

  return (
    <div className="template-overlay-container">
      <div className="template-overlay-wrapper" role="dialog" aria-label="Vorlage auswählen">
        <div className="template-overlay-header">
          <h3>Vorlage auswählen</h3>
          <button type="button" className="template-overlay-close" aria-label="Overlay schließen" onClick={onClose}>
            ×
          </button>
        </div>
        <input
          ref={searchRef}
          type="text"
          className="template-search"
          placeholder="Suchen (Hersteller, Material, eigene)..."
          value={searchText}
          onChange={(e) => onSearchChange(e.target.value)}
        />
        <ul className="template-list">
          {shown.length === 0 ? (
            <li className="template-empty">Keine Vorlagen gefunden.</li>
          ) : (
            shown.map((template, i) => (
              <li
                key={`${i}:${template.id}`}
                className="template-item"
                onClick={() => onApply(template)}
              >
                <span className="template-item-text">{templateMainText(template)}</span>
                <span className="template-item-controls">
                  <TemplateSwatch template={template} />
                  {!template.is_system && (
                    <button
                      type="button"
                      className="template-delete"
                      title="Vorlage löschen"
                      aria-label="Vorlage löschen"
                      onClick={(e) => {
                        e.stopPropagation();
                        deleteTemplate(template, onReload);
                      }}
                    >
                      🗑️
                    </button>
                  )}
                  <span className="template-arrow" aria-hidden="true">
                    ➜
                  </span>
                </span>
              </li>
            ))
          )}
        </ul>
        <div className="template-overlay-footer">
          <button type="button" className="btn-secondary" onClick={onClose}>
            Abbrechen
          </button>
        </div>
      </div>
    </div>
  );
}
