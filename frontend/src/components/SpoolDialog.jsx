// Placeholder until the spool dialog lands; it keeps the props its owners pass.
export default function SpoolDialog({ isOpen, onClose }) {
  if (!isOpen) return null;
  return (
    <div className="modal-backdrop" onClick={onClose}>
      <div className="modal-container" onClick={(event) => event.stopPropagation()} />
    </div>
  );
}
