// Files: the browser's file system access where it has one (open and save a
// level file or source, a whole level folder), else an upload field, drag and
// drop and a download. A recovery copy of unsaved work is kept in the page's
// own storage and offered again when the page is opened the next time.
import { Editor } from './editor';

const kRecoveryKey = 'murok-edit-recovery';

type FileHandle = { name: string; getFile(): Promise<File>; createWritable(): Promise<{ write(b: BlobPart): Promise<void>; close(): Promise<void> }> };
type DirectoryHandle = { name: string; values(): AsyncIterable<{ kind: string; name: string }>;
  getFileHandle(name: string, options?: { create: boolean }): Promise<FileHandle>;
  getDirectoryHandle(name: string): Promise<DirectoryHandle> };

export class Files {
  private handle: FileHandle | null = null;
  private folder: DirectoryHandle | null = null;
  downloads = 0;  // files offered for download (the tests count them)

  constructor(private editor: Editor, private folderList: HTMLElement) {
    window.addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dragging'); });
    window.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    window.addEventListener('drop', (e) => {
      e.preventDefault();
      document.body.classList.remove('dragging');
      const file = e.dataTransfer?.files[0];
      if (file) this.openFile(file, null);
    });
    let timer = 0;
    editor.listen((what) => {
      if (what !== 'level') return;
      clearTimeout(timer);
      timer = window.setTimeout(() => this.keepRecoveryCopy(), 250);
    });
  }

  // A file on its own (not from the opened folder): its folder is unknown.
  async openFile(file: File, handle: FileHandle | null, fromFolder = false): Promise<boolean> {
    const r = this.editor.open(file.name, new Uint8Array(await file.arrayBuffer()));
    if (r.ok) {
      this.handle = handle;
      this.editor.core.inFolder(fromFolder);
      if (!fromFolder) this.folder = null;
      this.editor.levelChanged();
      this.editor.emit('level');
    }
    return r.ok;
  }

  // A texture pack chosen by hand, for the live view and the map's colours.
  chooseTexturePack(): void {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = '.bin';
    input.addEventListener('change', async () => {
      const file = input.files?.[0];
      if (file && this.editor.useTexturePack(new Uint8Array(await file.arrayBuffer()))) this.editor.report(`Textures of ${file.name}`);
    });
    input.click();
  }

  async open(): Promise<void> {
    const w = window as any;
    if (w.showOpenFilePicker) {
      try {
        const [handle] = await w.showOpenFilePicker({ types: [{ description: 'Levels', accept: { 'application/octet-stream': ['.dat', '.lvl'] } }] });
        await this.openFile(await handle.getFile(), handle);
      } catch { /* the picker was closed */ }
      return;
    }
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = '.dat,.lvl';
    input.addEventListener('change', () => { if (input.files?.[0]) this.openFile(input.files[0], null); });
    input.click();
  }

  // A whole level folder: its levels listed to open, saves go back into it.
  async openFolder(): Promise<void> {
    const w = window as any;
    if (!w.showDirectoryPicker) {
      this.editor.report('This browser cannot open folders: open the files one by one or drop them on the page.');
      return;
    }
    try {
      this.folder = await w.showDirectoryPicker({ mode: 'readwrite' });
    } catch {
      return;
    }
    this.folderList.replaceChildren();
    const folder = this.folder!;
    this.editor.core.clearFiles();
    // Every level of the folder goes beside the one opened, so the map
    // analysis finds the levels the portals lead to; its texture pack draws.
    for await (const entry of folder.values()) {
      if (entry.kind !== 'file' || !/\.(dat|lvl)$/i.test(entry.name)) continue;
      const handle = await folder.getFileHandle(entry.name);
      this.editor.core.store(entry.name, new Uint8Array(await (await handle.getFile()).arrayBuffer()));
      const item = document.createElement('li');
      item.textContent = entry.name;
      item.addEventListener('click', async () => { await this.openFile(await handle.getFile(), handle, true); });
      this.folderList.appendChild(item);
    }
    try {
      const textures = await folder.getDirectoryHandle('textures');
      const pack = await (await textures.getFileHandle('texturepack.bin')).getFile();
      this.editor.useTexturePack(new Uint8Array(await pack.arrayBuffer()));
    } catch {
      this.editor.useTexturePack(new Uint8Array(0));
    }
    this.editor.report(`Folder ${folder.name}: ${this.folderList.children.length} levels`);
  }

  // Save: into the file it came from when the browser lets us, else a download.
  async save(): Promise<void> {
    if (this.handle) await this.write(this.handle, this.handle.name);
    else await this.saveAs();
  }

  async saveAs(): Promise<void> {
    const w = window as any, ed = this.editor;
    if (this.folder) {
      const name = prompt('File name in the folder', ed.fileName);
      if (name) await this.write(await this.folder.getFileHandle(name, { create: true }), name);
      return;
    }
    if (w.showSaveFilePicker) {
      try {
        const handle = await w.showSaveFilePicker({ suggestedName: ed.fileName });
        await this.write(handle, handle.name);
      } catch { /* closed */ }
      return;
    }
    this.download(ed.fileName);
  }

  private async write(handle: FileHandle, name: string): Promise<void> {
    const r = this.editor.core.save(name);
    if (!r.ok || !r.bytes) {
      this.editor.report(r.error ?? 'Not saved.');
      return;
    }
    const out = await handle.createWritable();
    await out.write(new Uint8Array(r.bytes));
    await out.close();
    this.handle = handle;
    this.saved(name);
  }

  download(name: string): boolean {
    const r = this.editor.core.save(name);
    if (!r.ok || !r.bytes) {
      this.editor.report(r.error ?? 'Not saved.');
      return false;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([new Uint8Array(r.bytes)], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    this.downloads += 1;
    this.saved(name);
    return true;
  }

  private saved(name: string): void {
    this.editor.fileName = name;
    this.editor.levelChanged();
    this.editor.emit('level');
    localStorage.removeItem(kRecoveryKey);
    this.editor.report(`Saved ${name}`);
  }

  // ---- The recovery copy: the level's source, while it has unsaved changes.
  private keepRecoveryCopy(): void {
    const ed = this.editor;
    if (!ed.level.modified) return;
    const src = ed.core.sourceText();
    if (!src.ok || src.text === undefined) return;
    try {
      localStorage.setItem(kRecoveryKey, JSON.stringify({ name: ed.fileName, text: src.text, time: Date.now() }));
    } catch { /* storage full or refused: nothing to keep */ }
  }

  recoveryCopy(): { name: string; text: string; time: number } | null {
    try {
      const r = JSON.parse(localStorage.getItem(kRecoveryKey) ?? 'null');
      return r && typeof r.text === 'string' ? r : null;
    } catch {
      return null;
    }
  }

  // Offers the copy: a bar with Restore and Discard.
  offerRecovery(bar: HTMLElement): void {
    const copy = this.recoveryCopy();
    if (!copy) return;
    bar.hidden = false;
    bar.replaceChildren();
    const text = document.createElement('span');
    text.textContent = `Unsaved changes to ${copy.name} from ${new Date(copy.time).toLocaleString()} were kept. `;
    const restore = document.createElement('button');
    restore.id = 'restoreRecovery';
    restore.textContent = 'Restore';
    restore.addEventListener('click', () => {
      this.restoreRecovery();
      bar.hidden = true;
    });
    const discard = document.createElement('button');
    discard.id = 'discardRecovery';
    discard.textContent = 'Discard';
    discard.addEventListener('click', () => {
      localStorage.removeItem(kRecoveryKey);
      bar.hidden = true;
    });
    bar.append(text, restore, discard);
  }

  restoreRecovery(): boolean {
    const copy = this.recoveryCopy();
    if (!copy) return false;
    const source = copy.name.replace(/\.[^.]*$/, '') + '.lvl';
    const r = this.editor.open(source, new TextEncoder().encode(copy.text));
    if (r.ok) this.editor.fileName = copy.name;
    return r.ok;
  }
}
