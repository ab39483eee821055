// The view's WebGL renderer. Multisampling is asked for only where a GPU draws:
// a software rasterizer (a browser without one, e.g. run with --disable-gpu)
// shades every sample on the CPU, which makes each frame three times as long.
import * as THREE from 'three';

const SOFTWARE = /SwiftShader|llvmpipe|softpipe|Software/i;

function softwareRasterizer() {
  const gl = document.createElement('canvas').getContext('webgl2');
  if (!gl) return false;
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  const name = gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
  const lose = gl.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();
  return SOFTWARE.test(name);
}

export function makeRenderer() {
  return new THREE.WebGLRenderer({ antialias: !softwareRasterizer(), preserveDrawingBuffer: true });
}
